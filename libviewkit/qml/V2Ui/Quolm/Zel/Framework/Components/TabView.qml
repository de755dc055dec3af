import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// Tabs: a 44-pixel selector column of tab icons and names on the left, the TabPage children on the
// right with only the current one shown. Down on any but the last tab and Up on any but the first
// open an overlay of 52-pixel tab buttons: Up and Down move in it, Return or Enter chooses, and
// Back, B, Home, H, Menu, M or P close it.
AbstractUiItem {
    id: root
    default property alias tabs: stack.data
    property int currentIndex: 0
    readonly property var tabPages: {
        var pages = []
        for (var i = 0; i < stack.children.length; ++i)
            if (stack.children[i].iconFile !== undefined)
                pages.push(stack.children[i])
        return pages
    }
    function updateCurrent() {
        for (var i = 0; i < tabPages.length; ++i)
            tabPages[i].isCurrentItem = (i === currentIndex)
    }
    onCurrentIndexChanged: updateCurrent()
    onTabPagesChanged: updateCurrent()
    property bool overlayOpen: false
    property int overlayIndex: 0
    function openOverlay(index) {
        overlayIndex = index
        overlayOpen = true
    }
    Keys.onPressed: {
        var last = tabPages.length - 1
        if (!overlayOpen) {
            if (event.key === Qt.Key_Down && currentIndex < last) {
                openOverlay(currentIndex + 1)
                event.accepted = true
            } else if (event.key === Qt.Key_Up && currentIndex > 0) {
                openOverlay(currentIndex - 1)
                event.accepted = true
            }
            return
        }
        event.accepted = true
        if (event.key === Qt.Key_Down)
            overlayIndex = Math.min(last, overlayIndex + 1)
        else if (event.key === Qt.Key_Up)
            overlayIndex = Math.max(0, overlayIndex - 1)
    }
    Keys.onReleased: {
        if (!overlayOpen)
            return
        event.accepted = true
        var k = event.key
        if (k === Qt.Key_Return || k === Qt.Key_Enter) {
            currentIndex = overlayIndex
            overlayOpen = false
        } else if (k === Qt.Key_Back || k === Qt.Key_B || k === Qt.Key_Home || k === Qt.Key_H
                   || k === Qt.Key_Menu || k === Qt.Key_M || k === Qt.Key_P) {
            overlayOpen = false
        }
    }

    Column {
        id: selector
        width: 44
        height: parent.height
        Repeater {
            model: root.tabPages.length
            Rectangle {
                width: 44
                height: 44
                color: index === root.currentIndex ? root.style.backgroundColorHighlighted : root.style.backgroundColor
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 4
                    source: root.tabPages[index].iconFile === "" ? ""
                          : (index === root.currentIndex ? root.style.iconPathHighlighted : root.style.iconPathNormal) + root.tabPages[index].iconFile
                }
                Text {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    // A long name is set smaller to fit the column rather than cut.
                    width: parent.width - 2
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 6
                    elide: Text.ElideRight
                    text: root.tabPages[index].name
                    font.pixelSize: root.style.fontPixelSizeXS
                    color: root.style.primaryTextColor
                }
                MouseArea { anchors.fill: parent; onClicked: root.currentIndex = index }
            }
        }
    }
    Item {
        id: stack
        anchors.left: selector.right
        anchors.right: parent.right
        height: parent.height
    }
    Rectangle {
        anchors.fill: parent
        visible: root.overlayOpen
        z: 10
        color: root.style.colorPurpleDark
        opacity: 0.9
        Column {
            anchors.centerIn: parent
            spacing: 4
            Repeater {
                model: root.overlayOpen ? root.tabPages.length : 0
                Rectangle {
                    width: 52; height: 52; radius: 4
                    color: index === root.overlayIndex ? root.style.colorPurpleMedium : root.style.colorBlueMedium
                    Image {
                        anchors.centerIn: parent
                        source: root.tabPages[index].iconFile === "" ? "" : root.style.iconPathWhite + root.tabPages[index].iconFile
                    }
                }
            }
        }
    }
}
