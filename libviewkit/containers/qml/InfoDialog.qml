import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// A text with an optional OK button.
Dialog {
    id: infoDialog
    property string infoText: ""

    function keyPressed_(event) {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && showOkButton) {
            ok()
            return true
        }
        return false
    }

    Text {
        width: parent.width
        text: infoDialog.infoText
        wrapMode: Text.WordWrap
        color: infoDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
        font.pixelSize: StyleDefines.fontSizeNormal * infoDialog.mag
    }
}
