import QtQuick 2.12

// The frozen view of the microscope (operating mode Snapshot): the live frame while the process
// freezes it, then the snapshot of the process's latest capture, at low magnification filling the
// view, at high magnification as the whole 640 x 480 picture to scroll. The tested view is this
// view with the test's verdict (MicroScopeTestedView).
MeasurementView {
    id: frozenView
    objectName: "microScopeFrozenView"
    color: "white"
    statusBarHidden: true
    resultTimerRunning: false

    property bool tested: false
    property int liveIdx: 0
    property bool busy: setupcontainer.imgFrzeBusy
    property bool scopeHighMagn: setupcontainer.scopeHighMagn
    property bool overlayShow: false
    property string busyText: qsTr("Freezing Picture") + "..."
    property string lastImageId: ""
    property alias imageArea: area
    property alias frame: imageFrame
    property alias scroller: scrollerItem

    button1Text: qsTr("Live")
    button2Text: qsTr("Mag.")
    button6Text: ""
    onButton1Click: setupcontainer.operMode = "Live"
    onButton2Click: if (!tested) toggleMagnification()

    function initView() {
        hideStatusBar(true)
        updatePicture()
        placeScroller()
        // A view made after its capture ended (the window was held up meanwhile) saw no change
        // of the busy flag: it shows the capture's result now.
        showCaptureResult()
    }

    // The tested view shows its verdict here; the frozen view has only its picture.
    function showCaptureResult() {}

    function toggleMagnification() {
        setupcontainer.scopeHighMagn = !setupcontainer.scopeHighMagn
    }

    function updatePicture() {
        if (opacity === 0 || !visible)
            return
        liveIdx++
        if (busy) {
            fiberImage.source = "image://RAzeduImageProvider/liveImage." + liveIdx
            return
        }
        var id = "image://RAzeduImageProvider/image.lowMagn." + (tested && overlayShow ? "overlay" : "noOverlay") + "."
                 + (scopeHighMagn ? "VGA" : "QVGA") + "." + liveIdx
        lastImageId = id
        if (scopeHighMagn)
            fiberHighMagnImage.source = id
        else
            fiberImage.source = id
    }

    // The magnified picture centred on the process's offsets.
    function placeScroller() {
        scrollerItem.contentX = 160 + setupcontainer.offsetX
        scrollerItem.contentY = 120 + setupcontainer.offsetY
    }

    onBusyChanged: { updatePicture(); placeScroller() }
    onScopeHighMagnChanged: updatePicture()
    onVisibleChanged: if (visible) updatePicture()

    function scroll(key) {
        if (!scopeHighMagn || busy)
            return
        var w = scrollerItem.width, h = scrollerItem.height
        var x = scrollerItem.contentX, y = scrollerItem.contentY
        if (key === Qt.Key_Right) {
            if (640 > w)
                scrollerItem.contentX = 640 - x > w + 50 ? x + 50 : 640 - w
        } else if (key === Qt.Key_Left) {
            scrollerItem.contentX = x > 50 ? x - 50 : 0
        } else if (key === Qt.Key_Down) {
            if (480 > h)
                scrollerItem.contentY = 480 - y > h + 50 ? y + 50 : 480 - h
        } else if (key === Qt.Key_Up) {
            scrollerItem.contentY = y > 50 ? y - 50 : 0
        }
    }

    function keyPressed_(event) {
        switch (event.key) {
        case Qt.Key_B:
        case Qt.Key_Back:
            setupcontainer.operMode = "Live"
            return true
        case Qt.Key_Right:
        case Qt.Key_Left:
        case Qt.Key_Down:
        case Qt.Key_Up:
            scroll(event.key)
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
            MouseArea { anchors.fill: parent; onClicked: frozenView.toggleMagnification() }
        }
        Flickable {
            id: scrollerItem
            objectName: "scroller"
            anchors.fill: parent
            contentWidth: 640
            contentHeight: 480
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            visible: frozenView.scopeHighMagn && !frozenView.busy
            Image {
                id: fiberHighMagnImage
                objectName: "fiberHighMagnImage"
                cache: false
                MouseArea { anchors.fill: parent; onClicked: frozenView.toggleMagnification() }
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
            width: 10
            height: parent.height - frozenView.statusBarHeight
        }
        MagnifyIndicator { visible: !frozenView.busy }
        Rectangle {
            objectName: "busyLabel"
            visible: frozenView.busy
            x: 15
            y: 15
            width: frozenView.tested ? parent.width - 30 : busyLabel.paintedWidth + 4
            height: busyLabel.paintedHeight + 4
            color: "white"
            border.width: 1
            border.color: "black"
            Text {
                id: busyLabel
                anchors.fill: parent
                anchors.margins: 2
                text: frozenView.busyText
                font.bold: true
                font.pixelSize: 20
                horizontalAlignment: frozenView.tested ? Text.AlignLeft : Text.AlignHCenter
                wrapMode: frozenView.tested ? Text.WordWrap : Text.NoWrap
            }
        }
    }
}
