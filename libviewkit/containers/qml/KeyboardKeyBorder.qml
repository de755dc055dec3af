import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The frame drawn around the highlighted key of a key grid.
Item {
    id: border
    property Item target: null
    property real mag: setupcontainer.mag
    visible: target !== null
    x: target ? target.x - 2 * mag : 0
    y: target ? target.y - 2 * mag : 0
    width: target ? target.width + 4 * mag : 0
    height: target ? target.height + 4 * mag : 0

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: StyleDefines.keyHighlight
        border.width: 2 * border.mag
        radius: 3
    }
}
