import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
    id: root
    property string iconFile: ""
    property string messageText: ""
    property string descriptionText: ""
    Column {
        anchors.centerIn: parent
        width: root.width - 20
        spacing: 4
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.iconFile !== "" ? root.style.iconPathDisabled + root.iconFile : ""
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.messageText
            font.bold: true
            font.pixelSize: root.style.fontPixelSizeL
            color: root.style.primaryTextColor
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.descriptionText
            font.pixelSize: root.style.fontPixelSizeM
            color: root.style.secondaryTextColor
            wrapMode: Text.WordWrap
        }
    }
}
