import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// A text with an optional OK button.
Dialog {
    id: infoDialog
    property string infoText: ""

    Text {
        width: parent.width
        text: infoDialog.infoText
        wrapMode: Text.WordWrap
        color: infoDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
        font.pixelSize: StyleDefines.fontSizeNormal * infoDialog.mag
    }
}
