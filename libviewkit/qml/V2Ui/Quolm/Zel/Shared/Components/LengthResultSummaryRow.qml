import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A result row: length and margin (captioned), coloured by pass and fail.
AbstractUiItem {
    id: root
    property string length: ""
    property string margin: ""
    property bool pass: true
    signal clicked()
    width: parent ? parent.width : 320
    height: 28
    background: Rectangle { color: root.pass ? root.style.colorGreenMedium : root.style.colorRedMedium; opacity: 0.15 }
    readonly property color textColor: root.pass ? root.style.primaryTextColor : root.style.colorRedDark
    Row {
        anchors.fill: parent
        anchors.leftMargin: 8
        spacing: 8
        Text {
            width: 148
            anchors.verticalCenter: parent.verticalCenter
            text: root.length
            font.pixelSize: root.style.fontPixelSizeM
            color: root.textColor
        }
        Text {
            objectName: "marginCaption"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.margin !== ""
            text: qsTr("Margin")
            font.pixelSize: root.style.fontPixelSizeS
            color: root.textColor
        }
        Text {
            objectName: "marginText"
            width: 80
            anchors.verticalCenter: parent.verticalCenter
            text: root.margin
            font.pixelSize: root.style.fontPixelSizeM
            color: root.textColor
        }
    }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
