import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// Tabs: a 44-pixel selector column of tab icons and names on the left, the TabPage children on the
// right with only the current one shown. Down and Up step through the tabs.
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
    Keys.onDownPressed: if (currentIndex < tabPages.length - 1) currentIndex++
    Keys.onUpPressed: if (currentIndex > 0) currentIndex--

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
}
