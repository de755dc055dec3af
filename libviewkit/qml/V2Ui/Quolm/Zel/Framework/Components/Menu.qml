import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0
import Quolm.Zel.Framework.Components 1.0

// The root of every menu: up to two rows of buttons along the bottom and the overflow list.
AbstractMenu {
    id: root
    anchors.fill: parent
    explicitClose: true
    explicitOpen: true
    readonly property int rowsWithButtons: (onScreenMenuRowOneItems.length > 0 ? 1 : 0) + (onScreenMenuRowTwoItems.length > 0 ? 1 : 0)
    readonly property int panelHeight: rowsWithButtons * 48
    readonly property int animationDuration: rowsWithButtons > 1 ? 200 : 160

    overflowMenuItem: MenuItem {
        iconFile: "icon_more_24x24.png"
        text: qsTr("More")
    }

    // The default property holds the menu items: the drawing lives in the content item.
    contentItem: Item {
        anchors.fill: parent
        Rectangle {
            id: dimmer
            anchors.fill: parent
            color: root.showListMenu ? root.style.pageBackgroundColor : root.style.colorPurpleDark
            opacity: 0
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.close()
        }
        Rectangle {
            id: panel
            width: parent.width
            height: root.panelHeight
            y: root.height
            visible: !root.showListMenu
            color: root.style.menuBackgroundColor
            Column {
                anchors.fill: parent
                Repeater {
                    model: [root.onScreenMenuRowOneItems, root.onScreenMenuRowTwoItems]
                    Row {
                        readonly property var rowItems: modelData
                        width: panel.width
                        height: rowItems.length > 0 && root.rowsWithButtons > 0 ? panel.height / root.rowsWithButtons : 0
                        spacing: 1
                        Repeater {
                            model: parent.rowItems
                            MenuItemDelegate {
                                menuItem: modelData
                                width: (panel.width - (parent.rowItems.length - 1)) / parent.rowItems.length
                                height: parent.height
                            }
                        }
                    }
                }
            }
        }
        ListViewControl {
            id: overflowList
            anchors.fill: parent
            visible: root.showListMenu
            model: root.overflowItems
            delegate: ModelItemDelegate { }
            onVisibleChanged: if (visible) forceActiveFocus()
        }
    }

    state: "COLLAPSED"
    states: [
        State {
            name: "COLLAPSED"
            PropertyChanges { target: panel; y: root.height }
            PropertyChanges { target: dimmer; opacity: 0 }
        },
        State {
            name: "EXPANDED"
            PropertyChanges { target: panel; y: root.height - panel.height }
            PropertyChanges { target: dimmer; opacity: 0.70 }
        },
        State {
            name: "LIST"
            when: root.showListMenu
            PropertyChanges { target: dimmer; opacity: 1 }
        }
    ]
    transitions: Transition {
        id: transition
        NumberAnimation { properties: "y,opacity"; duration: root.animationDuration; easing.type: Easing.OutCubic }
        onRunningChanged: {
            if (running)
                return
            if (root.state === "EXPANDED" && root.isOpening)
                root.setOpened()
            else if (root.state === "COLLAPSED" && root.isClosing)
                root.setClosed()
        }
    }
    onIsOpeningChanged: if (isOpening) state = "EXPANDED"
    onIsClosingChanged: {
        if (!isClosing)
            return
        if (showListMenu) {
            setClosed()
            state = "COLLAPSED"
        } else {
            state = "COLLAPSED"
        }
    }
}
