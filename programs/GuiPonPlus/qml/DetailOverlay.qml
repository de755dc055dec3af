import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The panel of a result detail overlay over the centre area of the main view: hidden at opacity 0,
// shown at 1 with a 100 ms fade; its content (the inner area, 10 px margins) fades in only once
// the panel is fully shown. A touch anywhere hides it.
Rectangle {
    id: overlay
    property string title: ""
    property bool shown: opacity > 0
    default property alias innerData: inner.data
    property alias inner: inner

    function show() { opacity = 1 }
    function hide() { opacity = 0 }
    function updateResults() {}

    color: StyleDefines.applicationBackground
    opacity: 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 100 } }

    MouseArea {
        anchors.fill: parent
        onClicked: overlay.hide()
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        opacity: overlay.opacity === 1 ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
