import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// Focus quality as a bar standing on the bottom, with a red line at the best value seen.
Item {
    id: bar
    clip: true
    property real minimum: 0
    property real maximum: 100
    property real value: 0
    property real maxvalue: 0
    property color color: "black"
    property color bgColor: "white"
    readonly property real span: maximum - minimum > 0 ? maximum - minimum : 1

    Rectangle {
        width: bar.width - 1
        height: bar.height - 1
        color: bar.bgColor
        border.width: 1
        border.color: bar.color
    }
    Rectangle {
        objectName: "focusFill"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        x: 2
        width: bar.width - 4
        height: Math.max(0, bar.height * (Math.min(bar.value, bar.maximum) - bar.minimum) / bar.span - 4)
        color: GlobalDefines.palettePrimaryColorDark
    }
    Rectangle {
        objectName: "focusBest"
        x: 2
        width: bar.width - 4
        height: 2
        y: bar.height - Math.max(0, bar.height * (Math.min(bar.maxvalue, bar.maximum) - bar.minimum) / bar.span - 2) - height
        color: "red"
    }
}
