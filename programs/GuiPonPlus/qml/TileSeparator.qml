import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The 1 x 48 px line between two result tiles.
Rectangle {
    width: visible ? 1 : 0
    height: 48
    color: StyleDefines.separatorLine
}
