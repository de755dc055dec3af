import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Header, message and up to three buttons.
Dialog {
    id: messageDialog
    property string headerText: ""
    property string messageText: ""
    property string button1Text: ""
    property string button2Text: ""
    property string button3Text: ""
    titleText: headerText
    showOkButton: false

    signal button1Click()
    signal button2Click()
    signal button3Click()

    function keyPressed_(event) {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && button1Text.length > 0) {
            button1Click()
            return true
        }
        return false
    }

    Column {
        width: parent.width
        spacing: 12 * messageDialog.mag
        Text {
            objectName: "messageText"
            width: parent.width
            text: messageDialog.messageText
            wrapMode: Text.WordWrap
            color: messageDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
            font.pixelSize: StyleDefines.fontSizeNormal * messageDialog.mag
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10 * messageDialog.mag
            MenuButton {
                visible: messageDialog.button1Text.length > 0
                width: 110 * messageDialog.mag
                buttonText: messageDialog.button1Text
                onButtonClick: messageDialog.button1Click()
            }
            MenuButton {
                visible: messageDialog.button2Text.length > 0
                width: 110 * messageDialog.mag
                buttonText: messageDialog.button2Text
                onButtonClick: messageDialog.button2Click()
            }
            MenuButton {
                visible: messageDialog.button3Text.length > 0
                width: 110 * messageDialog.mag
                buttonText: messageDialog.button3Text
                onButtonClick: messageDialog.button3Click()
            }
        }
    }
}
