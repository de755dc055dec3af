import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Scroll indicator of a flickable.
Rectangle {
    id: scrollBar
    property Flickable flickable: null
    width: (setupcontainer.guiVersion === 2 ? 4 : 6) * setupcontainer.mag
    color: "transparent"
    visible: flickable !== null && flickable.visibleArea.heightRatio < 1.0

    Rectangle {
        width: parent.width
        radius: width / 2
        y: scrollBar.flickable ? scrollBar.flickable.visibleArea.yPosition * scrollBar.height : 0
        height: scrollBar.flickable ? Math.max(10, scrollBar.flickable.visibleArea.heightRatio * scrollBar.height) : 0
        color: setupcontainer.guiVersion === 2 ? StyleDefines.scrollBar : GlobalDefines.palettePrimaryColorLight1
    }
}
