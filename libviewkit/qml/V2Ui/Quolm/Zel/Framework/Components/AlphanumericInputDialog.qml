import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A text input with the on-screen keyboard.
AbstractAlphanumericInputDialog {
    id: root
    property var newValue: ""
    // TextInput.Password for a secret: shown as dots, never in the clear.
    property alias echoMode: field.echoMode
    anchors.fill: parent

    onOpened: { field.text = inputText; field.cursorPosition = field.text.length; keyboard.forceActiveFocus() }
    onClosed: inputText = ""

    Keys.onReleased: {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            event.accepted = true
            root.dismiss()
        }
    }
    MouseArea { anchors.fill: parent; z: -1 }
    Rectangle { anchors.fill: parent; color: root.style.dialogBackgroundColor }
    Text {
        id: title
        x: 8; y: 6
        text: root.titleText
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeL
        color: root.style.primaryTextColor
    }
    Rectangle {
        id: fieldFrame
        anchors.top: title.bottom
        anchors.topMargin: 6
        x: 8
        width: parent.width - 16
        height: 30
        border.width: 1
        border.color: root.style.colorGreyMedium
        color: root.style.backgroundColor
        TextInput {
            id: field
            anchors.fill: parent
            anchors.margins: 6
            clip: true
            font.pixelSize: root.style.fontPixelSizeL
            color: root.style.primaryTextColor
            cursorVisible: true
            onTextChanged: root.inputText = text
        }
        Text {
            anchors.fill: field
            visible: field.text === ""
            text: root.inputHint
            font.pixelSize: root.style.fontPixelSizeL
            color: root.style.secondaryTextColorDisabled
        }
    }
    OnScreenKeyboard {
        id: keyboard
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.min(140, parent.height - fieldFrame.y - fieldFrame.height - 6)
        onCharacterKeyClicked: field.insert(field.cursorPosition, character)
        onBackSpaceKeyClicked: if (field.cursorPosition > 0) field.remove(field.cursorPosition - 1, field.cursorPosition)
        onCursorLeftKeyClicked: if (field.cursorPosition > 0) field.cursorPosition -= 1
        onCursorRightKeyClicked: if (field.cursorPosition < field.text.length) field.cursorPosition += 1
        onEnterKeyClicked: { root.newValue = field.text; root.accept() }
    }
}
