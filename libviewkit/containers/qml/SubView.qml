import QtQuick 2.12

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
}
