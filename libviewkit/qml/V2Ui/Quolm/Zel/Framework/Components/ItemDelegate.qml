import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A 48-pixel list row filled from the row's model item.
AbstractItemDelegate {
    id: root
    property var modelItem: typeof modelData === "object" ? modelData : null
    property string caption: modelItem && modelItem.caption !== undefined ? modelItem.caption : ""
    property string description: modelItem && modelItem.description !== undefined ? modelItem.description : ""
    property string iconText: modelItem && modelItem.iconText !== undefined ? modelItem.iconText : ""
    property string actionIconFile: modelItem && modelItem.actionIconFile !== undefined ? modelItem.actionIconFile : ""
    property string placeholder: modelItem && modelItem.placeholder !== undefined ? modelItem.placeholder : ""
    property bool itemVisible: modelItem ? modelItem.visible : true
    readonly property bool showsPlaceholder: text === "" && placeholder !== ""
    property int rowIndex: typeof index !== "undefined" ? index : -1
    // The main text: bold and large unless told otherwise (a rich text marks its own bold parts).
    property bool textBold: true
    // A caption that carries a value (a wavelength) is drawn darker than a plain label.
    property color captionColor: root.style.captionTextColor
    property int textPixelSize: root.style.fontPixelSizeL
    // Text.PlainText for texts from outside (names, descriptions): shown as written, never as markup
    property int textFormat: Text.AutoText
    // How a main text too long for the row is cut (Text.ElideMiddle keeps both of its ends).
    property int textElide: Text.ElideRight
    // Room between the caption, the text and the description (a caption's "|" above a text's "/")
    property int lineSpacing: 0
    signal selected()
    signal selectedClicked()

    text: modelItem && modelItem.text !== undefined ? modelItem.text : ""
    iconFile: modelItem && modelItem.iconFile !== undefined ? modelItem.iconFile : ""
    isDisabled: modelItem ? modelItem.disabled : false
    visible: itemVisible
    width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
    height: itemVisible ? 48 : 0
    isHighlighted: ListView.isCurrentItem

    onClicked: {
        if (ListView.view && ListView.view.currentIndex === rowIndex) {
            selectedClicked()
        } else {
            if (ListView.view)
                ListView.view.currentIndex = rowIndex
            selected()
        }
    }

    background: Rectangle {
        color: root.pressed ? root.style.backgroundColorPressed
             : root.isHighlighted && root.activeFocus ? root.style.backgroundColorHighlighted
             : root.isDisabled ? root.style.backgroundColorDisabled : root.style.backgroundColor
    }

    Item {
        id: icon
        x: 10
        width: 24; height: 24
        anchors.verticalCenter: parent.verticalCenter
        visible: root.iconFile !== ""
        Image {
            anchors.fill: parent
            source: root.iconFile === "" ? ""
                  : (root.isDisabled ? root.style.iconPathDisabled
                     : root.isHighlighted ? root.style.iconPathHighlighted : root.style.iconPathNormal) + root.iconFile
        }
        Text {
            objectName: "itemIconText"
            anchors.centerIn: parent
            text: root.iconText
            font.pixelSize: root.style.fontPixelSizeXS
            font.bold: true
            color: root.style.primaryTextColor
        }
    }
    Column {
        anchors.left: icon.visible ? icon.right : parent.left
        anchors.leftMargin: 10
        anchors.right: actionIcon.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.lineSpacing
        Text {
            objectName: "itemCaption"
            width: parent.width
            visible: root.caption !== ""
            text: root.caption
            textFormat: root.textFormat
            font.pixelSize: root.style.fontPixelSizeS
            color: root.captionColor
            elide: Text.ElideRight
        }
        Text {
            objectName: root.showsPlaceholder ? "itemPlaceholder" : "itemText"
            width: parent.width
            text: root.showsPlaceholder ? root.placeholder + " ..." : root.text
            textFormat: root.textFormat
            font.bold: root.textBold && !root.showsPlaceholder
            font.pixelSize: root.textPixelSize
            color: root.showsPlaceholder ? root.style.secondaryTextColorDisabled
                 : root.isDisabled ? root.style.primaryTextColorDisabled : root.style.primaryTextColor
            elide: root.textElide
        }
        Text {
            objectName: "itemDescription"
            width: parent.width
            visible: root.description !== ""
            text: root.description
            textFormat: root.textFormat
            font.pixelSize: root.style.fontPixelSizeS
            color: root.style.secondaryTextColor
            elide: Text.ElideRight
        }
    }
    Image {
        id: actionIcon
        width: 36; height: 36
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        source: root.actionIconFile === "" ? ""
              : (root.isDisabled ? root.style.iconPathDisabled
                 : root.isHighlighted ? root.style.iconPathHighlighted : root.style.iconPathNormal) + root.actionIconFile
    }
}
