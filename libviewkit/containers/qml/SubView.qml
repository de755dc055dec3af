import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// A view reached from another one: B or Back returns to the subview it came from, or else to the
// view.
MeasurementView {
    id: subView

    function switchBack() {
        if (mainWindowPointer)
            mainWindowPointer.switchBack()
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        return false
    }

    // A back arrow for 800 ms whenever the subview opens.
    onVisibleChanged: if (visible) backIndicator.show()

    Rectangle {
        id: backIndicator
        objectName: "backIndicator"
        parent: subView
        property bool shown: false
        // Not over a menu or dialog.
        visible: shown && !subView.fullScreenMenuOpen
        z: GlobalDefines.backIndicatorLayer
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 28 * subView.mag
        height: 48 * subView.mag
        color: StyleDefines.dialogShade
        function show() {
            shown = true
            backTimer.restart()
        }
        Text {
            anchors.centerIn: parent
            text: "<"
            color: StyleDefines.white
            font.pixelSize: StyleDefines.fontSizeHuge * subView.mag
        }
        Timer {
            id: backTimer
            interval: 800
            onTriggered: backIndicator.shown = false
        }
    }
}
