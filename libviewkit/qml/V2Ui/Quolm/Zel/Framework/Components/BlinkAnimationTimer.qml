import QtQuick 2.15

Timer {
    property bool on: false
    property int onInterval: 500
    property int offInterval: 500
    repeat: true
    interval: on ? offInterval : onInterval
    onTriggered: on = !on
}
