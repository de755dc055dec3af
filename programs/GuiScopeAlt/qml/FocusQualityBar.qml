import QtQuick 2.12

// Focus quality as a horizontal bar with the best value seen and its caption.
Item {
    id: bar
    width: 100
    height: 19
    property real minimum: 0
    property real maximum: 100
    property real value: 0
    property real maxvalue: 0
    property color color: "black"
    readonly property real span: maximum - minimum > 0 ? maximum - minimum : 1

    Rectangle {
        anchors.fill: parent
        color: "white"
        border.width: 1
        border.color: bar.color
    }
    Rectangle {
        x: 2
        y: 2
        height: bar.height - 4
        width: Math.max(0, bar.width * (Math.min(bar.value, bar.maximum) - bar.minimum) / bar.span - 4)
        gradient: Gradient {
            GradientStop { position: 0.0; color: "lightsteelblue" }
            GradientStop { position: 1.0; color: "steelblue" }
        }
    }
    Rectangle {
        x: Math.max(0, bar.width * (Math.min(bar.maxvalue, bar.maximum) - bar.minimum) / bar.span - 4)
        y: 2
        width: 2
        height: bar.height - 4
        color: "red"
    }
    Text {
        anchors.centerIn: parent
        text: qsTr("Focus")
        font.pixelSize: 12
        font.italic: true
        font.bold: true
    }
}
