import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// Four rows, keys 1 apart; a small key is (width - 9) / 10 wide.
AbstractKeyboard {
    id: root
    readonly property real smallKey: (width - 9) / 10
    readonly property real mediumKey: smallKey * 1.5
    readonly property real rowHeight: height / 4 - 3
    implicitWidth: 320
    implicitHeight: 140
    function firstKey() { return k_0_0 }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 1
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1
            KeyboardKey {
                id: k_0_0
                width: root.smallKey
                height: root.rowHeight
                text: "1"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.right: k_0_1
                KeyNavigation.down: k_1_0
            }
            KeyboardKey {
                id: k_0_1
                width: root.smallKey
                height: root.rowHeight
                text: "2"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_0
                KeyNavigation.right: k_0_2
                KeyNavigation.down: k_1_1
            }
            KeyboardKey {
                id: k_0_2
                width: root.smallKey
                height: root.rowHeight
                text: "3"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_1
                KeyNavigation.right: k_0_3
                KeyNavigation.down: k_1_2
            }
            KeyboardKey {
                id: k_0_3
                width: root.smallKey
                height: root.rowHeight
                text: "4"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_2
                KeyNavigation.right: k_0_4
                KeyNavigation.down: k_1_3
            }
            KeyboardKey {
                id: k_0_4
                width: root.smallKey
                height: root.rowHeight
                text: "5"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_3
                KeyNavigation.right: k_0_5
                KeyNavigation.down: k_1_4
            }
            KeyboardKey {
                id: k_0_5
                width: root.smallKey
                height: root.rowHeight
                text: "6"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_4
                KeyNavigation.right: k_0_6
                KeyNavigation.down: k_1_5
            }
            KeyboardKey {
                id: k_0_6
                width: root.smallKey
                height: root.rowHeight
                text: "7"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_5
                KeyNavigation.right: k_0_7
                KeyNavigation.down: k_1_6
            }
            KeyboardKey {
                id: k_0_7
                width: root.smallKey
                height: root.rowHeight
                text: "8"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_6
                KeyNavigation.right: k_0_8
                KeyNavigation.down: k_1_7
            }
            KeyboardKey {
                id: k_0_8
                width: root.smallKey
                height: root.rowHeight
                text: "9"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_7
                KeyNavigation.right: k_0_9
                KeyNavigation.down: k_1_8
            }
            KeyboardKey {
                id: k_0_9
                width: root.smallKey
                height: root.rowHeight
                text: "0"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_0_8
                KeyNavigation.down: k_1_8
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1
            KeyboardKey {
                id: k_1_0
                width: root.smallKey
                height: root.rowHeight
                text: "@"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.right: k_1_1
                KeyNavigation.up: k_0_0
                KeyNavigation.down: k_2_0
            }
            KeyboardKey {
                id: k_1_1
                width: root.smallKey
                height: root.rowHeight
                text: "#"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_0
                KeyNavigation.right: k_1_2
                KeyNavigation.up: k_0_1
                KeyNavigation.down: k_2_1
            }
            KeyboardKey {
                id: k_1_2
                width: root.smallKey
                height: root.rowHeight
                text: "="
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_1
                KeyNavigation.right: k_1_3
                KeyNavigation.up: k_0_2
                KeyNavigation.down: k_2_2
            }
            KeyboardKey {
                id: k_1_3
                width: root.smallKey
                height: root.rowHeight
                text: "%"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_2
                KeyNavigation.right: k_1_4
                KeyNavigation.up: k_0_3
                KeyNavigation.down: k_2_3
            }
            KeyboardKey {
                id: k_1_4
                width: root.smallKey
                height: root.rowHeight
                text: "&"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_3
                KeyNavigation.right: k_1_5
                KeyNavigation.up: k_0_4
                KeyNavigation.down: k_2_4
            }
            KeyboardKey {
                id: k_1_5
                width: root.smallKey
                height: root.rowHeight
                text: "-"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_4
                KeyNavigation.right: k_1_6
                KeyNavigation.up: k_0_5
                KeyNavigation.down: k_2_5
            }
            KeyboardKey {
                id: k_1_6
                width: root.smallKey
                height: root.rowHeight
                text: "+"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_5
                KeyNavigation.right: k_1_7
                KeyNavigation.up: k_0_6
                KeyNavigation.down: k_2_6
            }
            KeyboardKey {
                id: k_1_7
                width: root.smallKey
                height: root.rowHeight
                text: "("
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_6
                KeyNavigation.right: k_1_8
                KeyNavigation.up: k_0_7
                KeyNavigation.down: k_2_7
            }
            KeyboardKey {
                id: k_1_8
                width: root.smallKey
                height: root.rowHeight
                text: ")"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_1_7
                KeyNavigation.up: k_0_8
                KeyNavigation.down: k_2_8
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1
            KeyboardKey {
                id: k_2_0
                width: root.mediumKey
                height: root.rowHeight
                text: ""
                hidePressedOverlay: true
                KeyNavigation.right: k_2_1
                KeyNavigation.up: k_1_0
                KeyNavigation.down: k_3_0
            }
            KeyboardKey {
                id: k_2_1
                width: root.smallKey
                height: root.rowHeight
                text: "*"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_2_0
                KeyNavigation.right: k_2_2
                KeyNavigation.up: k_1_1
                KeyNavigation.down: k_3_1
            }
            KeyboardKey {
                id: k_2_2
                width: root.smallKey
                height: root.rowHeight
                text: "/"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_2_1
                KeyNavigation.right: k_2_3
                KeyNavigation.up: k_1_2
                KeyNavigation.down: k_3_2
            }
            KeyboardKey {
                id: k_2_3
                width: root.smallKey
                height: root.rowHeight
                text: ","
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_2_2
                KeyNavigation.right: k_2_4
                KeyNavigation.up: k_1_3
                KeyNavigation.down: k_3_3
            }
            KeyboardKey {
                id: k_2_4
                width: root.smallKey
                height: root.rowHeight
                text: ":"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_2_3
                KeyNavigation.right: k_2_5
                KeyNavigation.up: k_1_4
                KeyNavigation.down: k_3_4
            }
            KeyboardKey {
                id: k_2_5
                width: root.smallKey
                height: root.rowHeight
                text: ";"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_2_4
                KeyNavigation.right: k_2_6
                KeyNavigation.up: k_1_5
                KeyNavigation.down: k_3_5
            }
            KeyboardKey {
                id: k_2_6
                width: root.smallKey
                height: root.rowHeight
                text: "!"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_2_5
                KeyNavigation.right: k_2_7
                KeyNavigation.up: k_1_6
                KeyNavigation.down: k_3_6
            }
            KeyboardKey {
                id: k_2_7
                width: root.smallKey
                height: root.rowHeight
                text: "?"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_2_6
                KeyNavigation.right: k_2_8
                KeyNavigation.up: k_1_7
                KeyNavigation.down: k_3_6
            }
            KeyboardKey {
                id: k_2_8
                width: root.mediumKey
                height: root.rowHeight
                iconFile: "icon_backspace_23x23.png"
                hidePressedOverlay: true
                onClicked: root.backSpaceKeyClicked()
                KeyNavigation.left: k_2_7
                KeyNavigation.up: k_1_8
                KeyNavigation.down: k_3_6
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1
            KeyboardKey {
                id: k_3_0
                width: root.mediumKey
                height: root.rowHeight
                text: "ABC"
                bold: true
                hidePressedOverlay: true
                onClicked: root.changeKeyboardClicked()
                KeyNavigation.right: k_3_1
                KeyNavigation.up: k_2_0
            }
            KeyboardKey {
                id: k_3_1
                width: root.smallKey
                height: root.rowHeight
                iconFile: "icon_cursor-left_23x23.png"
                hidePressedOverlay: true
                onClicked: root.cursorLeftKeyClicked()
                KeyNavigation.left: k_3_0
                KeyNavigation.right: k_3_2
                KeyNavigation.up: k_2_1
            }
            KeyboardKey {
                id: k_3_2
                width: root.smallKey
                height: root.rowHeight
                text: "."
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_3_1
                KeyNavigation.right: k_3_3
                KeyNavigation.up: k_2_2
            }
            KeyboardKey {
                id: k_3_3
                width: 95
                height: root.rowHeight
                iconFile: "icon_space_61x23.png"
                hidePressedOverlay: true
                onClicked: root.characterKeyClicked(" ")
                KeyNavigation.left: k_3_2
                KeyNavigation.right: k_3_4
                KeyNavigation.up: k_2_3
            }
            KeyboardKey {
                id: k_3_4
                width: root.smallKey
                height: root.rowHeight
                text: "_"
                onClicked: root.characterKeyClicked(text)
                KeyNavigation.left: k_3_3
                KeyNavigation.right: k_3_5
                KeyNavigation.up: k_2_4
            }
            KeyboardKey {
                id: k_3_5
                width: root.smallKey
                height: root.rowHeight
                iconFile: "icon_cursor-right_23x23.png"
                hidePressedOverlay: true
                onClicked: root.cursorRightKeyClicked()
                KeyNavigation.left: k_3_4
                KeyNavigation.right: k_3_6
                KeyNavigation.up: k_2_5
            }
            KeyboardKey {
                id: k_3_6
                width: root.mediumKey
                height: root.rowHeight
                iconFile: "icon_enter_23x23.png"
                hidePressedOverlay: true
                onClicked: root.enterKeyClicked()
                KeyNavigation.left: k_3_5
                KeyNavigation.up: k_2_6
            }
        }
    }
}
