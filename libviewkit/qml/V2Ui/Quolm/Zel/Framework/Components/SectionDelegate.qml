import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property string text: typeof section !== "undefined" ? section : ""
    width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
    height: 24
    background: Rectangle { color: root.style.sectionBackgroundColor }
    Text {
        objectName: "sectionText"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.sectionTextColor
    }
}
