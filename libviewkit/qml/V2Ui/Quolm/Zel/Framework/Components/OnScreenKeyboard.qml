import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// Switches between the letter and the special-character layouts and relays their keys.
AbstractKeyboard {
    id: root
    property bool showLetters: true
    implicitWidth: 320
    implicitHeight: 140
    onActiveFocusChanged: if (activeFocus) (showLetters ? letters : specials).firstKey().forceActiveFocus()

    LetterKeyboard {
        id: letters
        anchors.fill: parent
        visible: root.showLetters
        onCharacterKeyClicked: root.characterKeyClicked(character)
        onBackSpaceKeyClicked: root.backSpaceKeyClicked()
        onEnterKeyClicked: root.enterKeyClicked()
        onCursorLeftKeyClicked: root.cursorLeftKeyClicked()
        onCursorRightKeyClicked: root.cursorRightKeyClicked()
        onChangeKeyboardClicked: { root.showLetters = false; specials.firstKey().forceActiveFocus(); root.changeKeyboardClicked() }
    }
    SpecialCharacterKeyboard {
        id: specials
        anchors.fill: parent
        visible: !root.showLetters
        onCharacterKeyClicked: root.characterKeyClicked(character)
        onBackSpaceKeyClicked: root.backSpaceKeyClicked()
        onEnterKeyClicked: root.enterKeyClicked()
        onCursorLeftKeyClicked: root.cursorLeftKeyClicked()
        onCursorRightKeyClicked: root.cursorRightKeyClicked()
        onChangeKeyboardClicked: { root.showLetters = true; letters.firstKey().forceActiveFocus(); root.changeKeyboardClicked() }
    }
}
