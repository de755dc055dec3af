import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Taking the test reference step by step with the 1-cord or 3-cord method of the active
// configuration: a hint per state, the Next button (and Close or Details), the per-fiber
// reference values on the detail page. QSN is the light source instrument, QPM this one.
Page {
    id: page
    objectName: "setTestReferencePage"
    pageId: "main.settestreference"
    titleText: qsTr("Set Test Reference")
    defaultFocusItem: nextButton

    readonly property string method: viewAdapter.activeTestConfiguration.referenceMethod
    // state of this page's run: a reference ended, the cord was removed after it, a warning accepted
    property bool done: false
    property bool cordRemoved: false
    property bool continueWithWarning: false
    // the method's current step (0 "Referenced" ... last "ConnectCableUnderTest"), -1 after a reset
    property int step: 0
    readonly property int lastStep: method === "1-cord" ? 3 : 2
    readonly property string state: pageState(method, viewAdapter.isReferencing, done, viewAdapter.hasConnectionToPeer,
                                              viewAdapter.hasPairingError, cordRemoved, continueWithWarning,
                                              viewAdapter.testReferenceState,
                                              viewAdapter.guiPreferences.showReferenceLevelWarning === "true", step)
    property alias nextButton: nextButton
    property alias resultDialog: resultDialog
    readonly property string animationSource: {
        var n = animationNumber(state)
        if (n === "")
            return ""
        var fiber = viewAdapter.activeTestConfiguration.cableFiberType === "SMF" ? "sm" : "mm"
        return "qrc:/Assets/revo1mfx_ref-screen-animation_" + method + "_" + fiber + "_" + n + ".gif"
    }
    // the summary dialog comes up when a finished reference is shown
    onStateChanged: {
        if (state === "oneCordReferenceReferencedOk" || state === "oneCordReferenceReferencedNotOk"
                || state === "threeCordReferenceReferencedOk" || state === "threeCordReferenceReferencedNotOk")
            resultDialog.open({ "dialogId": "REFERENCE_RESULT" })
    }

    // The state of the page (empty when none holds) from the method, referencing (r), reference
    // done (d), partner connected (p), pairing error (e), cord removed (w), continue with warning
    // (c), reference state (s), level warning shown (l) and step (n).
    function pageState(m, r, d, p, e, w, c, s, l, n) {
        var last = m === "1-cord" ? 3 : 2
        var ok = s === "Success" || (s === "Warning" && !l)
        var notOk = s === "Warning" && l && !c
        if (m === "1-cord") {
            if (!r && !d && (!p || e)) return "oneCordReferenceConnectTrc1"
            if (!r && !d && p && !e) return "oneCordReferenceStartReferencing"
            if (r && !d) return "oneCordReferenceIsReferencing"
            if (!r && d && p && !w && ok) return "oneCordReferenceReferencedOk"
            if (!r && d && p && !w && notOk) return "oneCordReferenceReferencedNotOk"
            if (!r && d && p && s === "Warning" && c && n !== last) return "oneCordReferenceDisconnectTrc1"
            if (!r && d && !p && w && n === 2) return "oneCordReferenceConnectTrc2"
            if (!r && d && !p && w && n === last) return "oneCordReferenceConnectCableUnderTest"
            if (!r && d && p && w && n === last) return "oneCordReferenceConnectedCableUnderTest"
        } else if (m === "3-cord") {
            if (!r && !d && (!p || e)) return "threeCordReferenceConnectTrc123"
            if (!r && !d && p && !e) return "threeCordReferenceStartReferencing"
            if (r && !d) return "threeCordReferenceIsReferencing"
            if (!r && d && p && !w && ok) return "threeCordReferenceReferencedOk"
            if (!r && d && p && !w && notOk) return "threeCordReferenceReferencedNotOk"
            if (!r && d && p && !w && s === "Warning" && c) return "threeCordReferenceDisconnectSc"
            if (!r && d && !p && w && n === last) return "threeCordReferenceConnectCableUnderTest"
            if (!r && d && p && w && n === last) return "threeCordReferenceConnectedCableUnderTest"
        }
        return ""
    }
    function hint(state) {
        switch (state) {
        case "oneCordReferenceConnectTrc1": return qsTr("Connect <strong>TRC-1</strong> to <strong>QSN</strong> and <strong>QPM</strong>")
        case "threeCordReferenceConnectTrc123": return qsTr("Connect <strong>TRC-1</strong>, <strong>TRC-2</strong>, and <strong>SC</strong>")
        case "oneCordReferenceStartReferencing":
        case "threeCordReferenceStartReferencing": return qsTr("<strong>Press Next button</strong> to start referencing")
        case "oneCordReferenceIsReferencing":
        case "threeCordReferenceIsReferencing": return qsTr("<strong>Acquiring</strong> new reference values...")
        case "oneCordReferenceReferencedOk":
        case "oneCordReferenceDisconnectTrc1": return qsTr("Disconnect TRC-1 from <strong>QPM</strong>")
        case "oneCordReferenceReferencedNotOk": return qsTr("<strong>Check</strong> TRC-1! Press Next to continue anyway")
        case "threeCordReferenceReferencedOk":
        case "threeCordReferenceDisconnectSc": return qsTr("Disconnect Substitution Cord (SC)")
        case "threeCordReferenceReferencedNotOk": return qsTr("<strong>Check TRC-1/2 and SC!</strong> Press Next to continue anyway")
        case "oneCordReferenceConnectTrc2": return qsTr("Connect <strong>TRC-2</strong> to <strong>QPM</strong>")
        case "oneCordReferenceConnectCableUnderTest":
        case "threeCordReferenceConnectCableUnderTest": return qsTr("Connect") + " " + qsTr("<strong>Fiber Under Test</strong>")
        case "oneCordReferenceConnectedCableUnderTest":
        case "threeCordReferenceConnectedCableUnderTest": return qsTr("<strong>You're done</strong>. You can start testing now")
        }
        return ""
    }
    // The two-digit number of the state's animation, empty when no state holds.
    function animationNumber(state) {
        var numbers = {
            "oneCordReferenceConnectTrc1": "01", "oneCordReferenceStartReferencing": "02",
            "oneCordReferenceIsReferencing": "03", "oneCordReferenceReferencedOk": "04",
            "oneCordReferenceReferencedNotOk": "09", "oneCordReferenceDisconnectTrc1": "04",
            "oneCordReferenceConnectTrc2": "05", "oneCordReferenceConnectCableUnderTest": "06",
            "oneCordReferenceConnectedCableUnderTest": "07",
            "threeCordReferenceConnectTrc123": "01", "threeCordReferenceStartReferencing": "02",
            "threeCordReferenceIsReferencing": "03", "threeCordReferenceReferencedOk": "04",
            "threeCordReferenceReferencedNotOk": "05", "threeCordReferenceDisconnectSc": "04",
            "threeCordReferenceConnectCableUnderTest": "06", "threeCordReferenceConnectedCableUnderTest": "07"
        }
        return numbers.hasOwnProperty(state) ? numbers[state] : ""
    }
    function openDetail() {
        ApplicationWindow.pushPage("main.settestreference.settestreferencedetail",
                                   "qrc:/Qml/SetTestReferenceDetailPage.qml", {})
    }
    function redo() {
        reset()
        viewAdapter.setTestReference()
    }
    // Pops this page (a function of the page: the window is the page's, also when called from a
    // timer or a connection, whose own attached window would be none).
    function closePage() {
        ApplicationWindow.popPage(page.pageId)
    }
    function reset() {
        done = false
        cordRemoved = false
        continueWithWarning = false
        step = -1
    }
    function next() {
        if (step === 0) {
            viewAdapter.setTestReference()
        } else if (step === 1) {
            if (state === "oneCordReferenceReferencedNotOk" || state === "threeCordReferenceReferencedNotOk")
                continueWithWarning = true
        } else if (step === 2 && method === "1-cord") {
            step = 3
        } else if (step === lastStep) {
            closeTimer.start()
        }
    }
    function second() {
        if (state.indexOf("ConnectedCableUnderTest") >= 0)
            page.closePage()
        else if (state.indexOf("ReferencedNotOk") >= 0)
            openDetail()
    }

    Timer {
        id: closeTimer
        interval: 1000
        onTriggered: {
            page.closePage()
            viewAdapter.proceedTest()
        }
    }
    Connections {
        target: viewAdapter
        function onHasConnectionToPeerChanged() {
            if (!viewAdapter.hasConnectionToPeer && page.done && !page.cordRemoved) {
                page.step = 2
                page.cordRemoved = true
                if (viewAdapter.testReferenceState === "Warning")
                    page.continueWithWarning = true
            } else if (viewAdapter.hasConnectionToPeer && page.done && page.cordRemoved) {
                page.step = page.lastStep
            }
        }
        function onIsReferencingChanged() {
            if (viewAdapter.isReferencing) {
                if (page.done)
                    page.reset()
            } else {
                page.done = true
                page.step = 1
            }
        }
        function onActiveTestConfigurationChanged() { page.closePage() }
        function onHasTestConfigurationErrorChanged() {
            if (viewAdapter.hasTestConfigurationError)
                page.closePage()
        }
        function onTestStateChanged() {
            if (viewAdapter.testState === "TESTING" && !viewAdapter.isReferencing)
                page.closePage()
        }
    }
    Keys.onPressed: {
        // no way back while the reference is taken
        if ((event.key === Qt.Key_B || event.key === Qt.Key_Back) && viewAdapter.isReferencing)
            event.accepted = true
    }

    dialogs: [
        ReferenceResultDialog {
            id: resultDialog
            onRedo: page.redo()
            onDetail: page.openDetail()
        }
    ]

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    Rectangle {
        width: parent.width
        height: 24
        color: "#e8f2fa"
        Text {
            objectName: "hintText"
            anchors.fill: parent
            anchors.leftMargin: 6
            verticalAlignment: Text.AlignVCenter
            text: page.hint(page.state)
            textFormat: Text.StyledText
            elide: Text.ElideRight
            font.pixelSize: page.style.fontPixelSizeS
            color: page.style.colorBlueMedium
        }
    }
    AnimatedImage {
        id: animation
        objectName: "referenceAnimation"
        y: 40
        anchors.horizontalCenter: parent.horizontalCenter
        source: page.animationSource
        playing: page.visible
    }
    Rectangle {
        objectName: "referencingBadge"
        anchors.horizontalCenter: animation.horizontalCenter
        anchors.verticalCenter: animation.verticalCenter
        anchors.verticalCenterOffset: 4
        visible: viewAdapter.isReferencing
        width: 100; height: 20
        radius: 10
        color: page.style.colorBlueMedium
        Row {
            anchors.centerIn: parent
            spacing: 4
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: page.style.iconPathInverted + "icon_auto-test_14x14.png"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Referencing")
                font.bold: true
                font.pixelSize: page.style.fontPixelSizeM
                color: page.style.colorWhite
            }
        }
    }
    Text {
        objectName: "methodText"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: parent.width - 140
        text: page.method + " / " + qsTr("Standard Grade")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: page.style.fontPixelSizeS
        color: page.style.secondaryTextColor
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        spacing: 6
        PushButton {
            objectName: "secondButton"
            flat: true
            width: 64
            height: 32
            visible: page.state.indexOf("ConnectedCableUnderTest") >= 0 || page.state.indexOf("ReferencedNotOk") >= 0
            text: page.state.indexOf("ConnectedCableUnderTest") >= 0 ? qsTr("Close") : qsTr("Details")
            onClicked: page.second()
        }
        PushButton {
            id: nextButton
            flat: true
            circular: true
            width: 60
            height: 32
            objectName: "nextButton"
            text: page.state.indexOf("ConnectedCableUnderTest") >= 0 ? qsTr("Test")
                  : page.state.indexOf("ConnectCableUnderTest") >= 0 ? qsTr("Done") : qsTr("Next")
            isDisabled: (page.state === "threeCordReferenceConnectTrc123" || page.state.indexOf("IsReferencing") >= 0
                       || page.state.indexOf("ReferencedOk") >= 0 || page.state === "oneCordReferenceDisconnectTrc1"
                       || page.state === "threeCordReferenceDisconnectSc")
            onClicked: if (!isDisabled) page.next()
        }
    }
}
