import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Taking the test reference from the source side with the 1-cord or 3-cord method of the active
// configuration: connect the cords, start with Next, wait while the pair measures, then go on on
// the partner (QPM). QSN is this instrument.
Page {
    id: page
    objectName: "setTestReferencePage"
    pageId: "main.settestreference"
    titleText: qsTr("Set Test Reference")
    defaultFocusItem: nextButton

    // pushed by the main page when a reference started elsewhere: close when it ends
    property bool closeOnReferencingDone: false
    property bool done: false
    readonly property string method: viewAdapter.activeTestConfiguration.referenceMethod
    readonly property string fiber: viewAdapter.activeTestConfiguration.cableFiberType === "SMF" ? "sm" : "mm"
    readonly property string state: pageState(method, viewAdapter.isReferencing, done, viewAdapter.hasConnectionToPeer)
    readonly property bool startState: state === "oneCordReferenceStartReferencing" || state === "threeCordReferenceStartReferencing"
    property alias nextButton: nextButton
    readonly property string animationSource: method === "" || step(state) === "" ? ""
        : "qrc:/Assets/revo1mfx_ref-screen-animation_" + method + "_" + fiber + "_" + step(state) + ".gif"

    // The page state from the method, referencing (r), reference done (d) and partner connected (p).
    function pageState(m, r, d, p) {
        var prefix = m === "1-cord" ? "oneCordReference" : m === "3-cord" ? "threeCordReference" : ""
        if (prefix === "")
            return ""
        if (r && !d) return prefix + "IsReferencing"
        if (!r && d) return prefix + "ProceedOnQpm"
        if (!r && !d) return prefix + (p ? "StartReferencing" : (m === "1-cord" ? "ConnectTrc1" : "ConnectTrc123"))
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
        case "oneCordReferenceProceedOnQpm":
        case "threeCordReferenceProceedOnQpm": return qsTr("Proceed on <strong>QPM</strong>")
        }
        return ""
    }
    // the number of the animation a state shows
    function step(state) {
        if (state.indexOf("Connect") >= 0) return "01"
        if (state.indexOf("StartReferencing") >= 0) return "02"
        if (state.indexOf("IsReferencing") >= 0) return "03"
        if (state.indexOf("ProceedOnQpm") >= 0) return "08"
        return ""
    }
    // (the page's own attached window: a handler of the Connections below has none)
    function close() {
        ApplicationWindow.popPage(page.pageId)
    }
    function next() {
        if (startState)
            viewAdapter.setTestReference()
        else
            close()
    }

    Connections {
        target: viewAdapter
        function onIsReferencingChanged() {
            if (viewAdapter.isReferencing) {
                page.done = false
            } else {
                page.done = true
                if (page.closeOnReferencingDone)
                    page.close()
            }
        }
        function onHasConnectionToPeerChanged() {
            if (!viewAdapter.hasConnectionToPeer && page.done)
                page.close()
        }
        function onHasTestConfigurationErrorChanged() {
            if (viewAdapter.hasTestConfigurationError)
                page.close()
        }
        function onTestStateChanged() {
            if (viewAdapter.testState === "TESTING" && !viewAdapter.isReferencing)
                page.close()
        }
    }
    Keys.onPressed: {
        // no way back while the reference is taken
        if ((event.key === Qt.Key_B || event.key === Qt.Key_Back || event.key === Qt.Key_Escape) && viewAdapter.isReferencing)
            event.accepted = true
    }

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
    // the step's animation, GuiCertMulti's pictures
    AnimatedImage {
        id: animation
        objectName: "referenceAnimation"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        source: page.animationSource
        playing: page.visible
    }
    Rectangle {
        objectName: "referencingBadge"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        visible: viewAdapter.isReferencing
        width: 100
        height: 22
        radius: 11
        color: viewAdapter.isReferencing ? page.style.colorBlueMedium
             : viewAdapter.testReferenceState === "Success" ? page.style.colorGreenMedium : page.style.colorYellowMedium
        Row {
            anchors.centerIn: parent
            spacing: 4
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: page.style.iconPathInverted + "icon_auto-test_14x14.png"
            }
            Text {
                text: qsTr("Referencing")
                font.pixelSize: page.style.fontPixelSizeS
                color: page.style.colorWhite
            }
        }
    }
    Text {
        objectName: "methodText"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: parent.width - 90
        text: page.method + " / " + qsTr("Standard Grade")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: page.style.fontPixelSizeS
        color: page.style.secondaryTextColor
    }
    PushButton {
        id: nextButton
        objectName: "nextButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        width: 60
        height: 32
        text: page.state.indexOf("ProceedOnQpm") >= 0 ? qsTr("Close") : qsTr("Next")
        isDisabled: page.state === "" || page.state.indexOf("Connect") >= 0 || page.state.indexOf("IsReferencing") >= 0
        onClicked: if (!isDisabled) page.next()
    }
}
