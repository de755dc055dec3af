import QtQuick 2.12

// A stored snapshot of the chosen results: at low magnification filling the view, at high
// magnification as the whole picture to scroll; Prev and Next move over the chosen results, into
// the tested viewer for a tested one (MicroScopeStorageTestedSubView is this view with the verdict).
SubView {
    id: storedView
    objectName: "microScopeStorageFrozenSubView"
    color: "white"
    statusBarHidden: true
    resultTimerRunning: false

    property bool tested: false
    property bool disableBack: true
    property int requestCounter: 0
    property bool scopeHighMagn: setupcontainer.scopeHighMagn
    property bool overlayShow: false
    property string lastImageId: ""
    property string shownName: ""
    property alias imageArea: area
    property alias frame: imageFrame
    property alias scroller: scrollerItem
    readonly property int ownSubView: tested ? 4 : 3

    button1Text: qsTr("Prev")
    button2Text: qsTr("Next")
    button3Text: qsTr("Mag.")
    button6Text: ""
    onButton1Click: if (!tested) moveBy(-1)
    onButton2Click: if (!tested) moveBy(1)
    onButton3Click: if (!tested) toggleMagnification()

    function initView() {
        hideStatusBar(true)
    }

    function toggleMagnification() {
        setupcontainer.scopeHighMagn = !setupcontainer.scopeHighMagn
    }

    // Hook of the tested viewer: the verdict of the shown result.
    function showVerdict(index) {}

    function updatePicture() {
        if (opacity === 0 || !visible)
            return
        var names = setupcontainer.selectedMeasurements
        var index = setupcontainer.selectedMeasurementIndex
        if (index < 0 || index >= names.length)
            return
        requestCounter++
        shownName = names[index]
        // The names are encoded inside the id, and once more as every image address is: the
        // quotes around them stay the only ones, whatever a project or a label holds.
        var id = "image://RAzeduImageProvider/storedImage.lowMagn." + (tested && overlayShow ? "overlay" : "noOverlay") + "."
                 + (scopeHighMagn ? "VGA" : "QVGA") + ".\"" + encodeURIComponent(encodeURIComponent(setupcontainer.projectName))
                 + "\".\"" + encodeURIComponent(encodeURIComponent(shownName)) + "\"."
                 + requestCounter
        lastImageId = id
        if (scopeHighMagn)
            fiberHighMagnImage.source = id
        else
            fiberImage.source = id
        showVerdict(index)
        var x = parseInt(setupcontainer.selectedMeasurementOffsetX[index], 10)
        var y = parseInt(setupcontainer.selectedMeasurementOffsetY[index], 10)
        scrollerItem.contentX = 160 + (isNaN(x) ? 0 : Math.max(-160, Math.min(160, x)))
        scrollerItem.contentY = 120 + (isNaN(y) ? 0 : Math.max(-120, Math.min(120, y)))
    }

    // The next or previous chosen result, in the viewer of its kind.
    function moveBy(step) {
        var count = setupcontainer.selectedMeasurements.length
        if (count === 0)
            return
        var index = (setupcontainer.selectedMeasurementIndex + step + count) % count
        setupcontainer.selectedMeasurementIndex = index
        var isTested = actioncontainer.testedElement(setupcontainer.projectName, setupcontainer.selectedMeasurements[index])
        if (isTested === tested)
            updatePicture()
        else
            switchSubView(isTested ? 4 : 3)
    }

    onVisibleChanged: updatePicture()
    onScopeHighMagnChanged: updatePicture()

    function keyPressed_(event) {
        var w = scrollerItem.width, h = scrollerItem.height
        var x = scrollerItem.contentX, y = scrollerItem.contentY
        switch (event.key) {
        case Qt.Key_B:
        case Qt.Key_Back:
            if (mainWindowPointer) {
                // The table's way back is where the table came from, not this viewer.
                mainWindowPointer.ignoreLastSubViewOnce = true
                mainWindowPointer.switchSubView(0)
            }
            return true
        case Qt.Key_S:
        case Qt.Key_F5:
            return true // nothing is stored from here
        case Qt.Key_Return:
        case Qt.Key_Enter:
            moveBy(1)
            return true
        case Qt.Key_Right:
            if (scopeHighMagn && 640 > w)
                scrollerItem.contentX = Math.min(x + 50, 640 - w)
            return true
        case Qt.Key_Left:
            if (scopeHighMagn)
                scrollerItem.contentX = Math.max(x - 50, 0)
            return true
        case Qt.Key_Down:
            if (scopeHighMagn)
                scrollerItem.contentY = Math.min(y + 50, Math.max(0, 480 - h))
            return false
        case Qt.Key_Up:
            if (scopeHighMagn)
                scrollerItem.contentY = Math.max(y - 50, 0)
            return true
        }
        return false
    }

    Item {
        id: area
        objectName: "imageArea"
        anchors.fill: parent
        clip: true

        Image {
            id: fiberImage
            objectName: "fiberImage"
            anchors.fill: parent
            cache: false
            visible: !storedView.scopeHighMagn
            MouseArea { anchors.fill: parent; onClicked: storedView.toggleMagnification() }
        }
        Flickable {
            id: scrollerItem
            objectName: "scroller"
            anchors.fill: parent
            contentWidth: 640
            contentHeight: 480
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            visible: storedView.scopeHighMagn
            Image {
                id: fiberHighMagnImage
                objectName: "fiberHighMagnImage"
                width: 640
                height: 480
                cache: false
                MouseArea { anchors.fill: parent; onClicked: storedView.toggleMagnification() }
            }
        }
        Rectangle {
            id: imageFrame
            objectName: "imageFrame"
            anchors.fill: parent
            color: "transparent"
            border.width: 16
            border.color: "lightblue"
        }
        ScrollBar {
            flickable: scrollerItem
            visible: scrollerItem.visible
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 10
        }
        ScrollBar {
            flickable: scrollerItem
            vertical: false
            visible: scrollerItem.visible
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 10
        }
        MagnifyIndicator {}
        Text {
            objectName: "storedTitle"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 20
            text: storedView.shownName
            textFormat: Text.PlainText
            font.bold: true
            style: Text.Outline
            styleColor: "white"
        }
    }
}
