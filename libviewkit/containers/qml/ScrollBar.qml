import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Scroll indicator of a flickable, vertical or horizontal.
Rectangle {
    id: scrollBar
    property Flickable flickable: null
    property bool vertical: true
    readonly property real thickness: (setupcontainer.guiVersion === 2 ? 4 : 6) * setupcontainer.mag
    width: vertical ? thickness : (parent ? parent.width : 0)
    height: vertical ? (parent ? parent.height : 0) : thickness
    color: "transparent"
    visible: flickable !== null && (vertical ? flickable.visibleArea.heightRatio < 1.0 : flickable.visibleArea.widthRatio < 1.0)

    Rectangle {
        radius: scrollBar.thickness / 2
        x: scrollBar.vertical || !scrollBar.flickable ? 0 : scrollBar.flickable.visibleArea.xPosition * scrollBar.width
        y: !scrollBar.vertical || !scrollBar.flickable ? 0 : scrollBar.flickable.visibleArea.yPosition * scrollBar.height
        width: scrollBar.vertical ? scrollBar.thickness
                                  : (scrollBar.flickable ? Math.max(10, scrollBar.flickable.visibleArea.widthRatio * scrollBar.width) : 0)
        height: !scrollBar.vertical ? scrollBar.thickness
                                    : (scrollBar.flickable ? Math.max(10, scrollBar.flickable.visibleArea.heightRatio * scrollBar.height) : 0)
        color: setupcontainer.guiVersion === 2 ? StyleDefines.scrollBar : GlobalDefines.palettePrimaryColorLight1
    }
}
