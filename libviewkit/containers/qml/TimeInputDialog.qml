import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Setting of the clock: hour, minute and, on the 12-hour clock, AM or PM. Up and Down change the
// chosen field, Left and Right choose the field, OK sets the time.
Dialog {
    id: timeDialog
    titleText: qsTr("Time")
    showCancelButton: true
    property int hour: 0
    property int minute: 0
    property int second: 0
    property bool pm: false
    property int field: 0
    readonly property bool h24: setupcontainer.h24Format

    function open_() {
        var parts = actioncontainer.getSystemTime().split(",")
        if (parts.length === 3) {
            hour = parseInt(parts[0], 10) || 0
            minute = parseInt(parts[1], 10) || 0
            second = parseInt(parts[2], 10) || 0
        }
        pm = hour >= 12
        field = 0
    }

    function shownHour() {
        if (h24)
            return hour
        var h = hour % 12
        return h === 0 ? 12 : h
    }

    function step(delta) {
        if (field === 0)
            hour = (hour + delta + 24) % 24
        else if (field === 1)
            minute = (minute + delta + 60) % 60
        else
            hour = (hour + 12) % 24
        pm = hour >= 12
    }

    function ok_() {
        actioncontainer.setSystemTime(hour, minute, second)
    }

    function keyPressed_(event) {
        switch (event.key) {
        case Qt.Key_Up: step(1); return true
        case Qt.Key_Down: step(-1); return true
        case Qt.Key_Left: field = Math.max(0, field - 1); return true
        case Qt.Key_Right: field = Math.min(h24 ? 1 : 2, field + 1); return true
        case Qt.Key_Return:
        case Qt.Key_Enter: ok(); return true
        }
        return false
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6 * timeDialog.mag
        Repeater {
            model: timeDialog.h24 ? 2 : 3
            Rectangle {
                width: 70 * timeDialog.mag
                height: 50 * timeDialog.mag
                color: index === timeDialog.field ? StyleDefines.applicationHighlight : StyleDefines.white
                border.color: StyleDefines.middleGrey
                Text {
                    anchors.centerIn: parent
                    text: index === 0 ? ("0" + timeDialog.shownHour()).slice(-2)
                        : index === 1 ? ("0" + timeDialog.minute).slice(-2)
                                      : (timeDialog.pm ? "PM" : "AM")
                    color: index === timeDialog.field ? StyleDefines.white : StyleDefines.black
                    font.pixelSize: StyleDefines.fontSizeHuge * timeDialog.mag
                }
            }
        }
    }
}
