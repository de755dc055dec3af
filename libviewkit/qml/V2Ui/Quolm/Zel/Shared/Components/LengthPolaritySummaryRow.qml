import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// A result row: length, polarity and the length margin, captioned and in the column of the loss
// rows' margins; coloured by pass and fail.
AbstractUiItem {
    id: root
    property string length: ""
    property string margin: ""
    property string polarity: ""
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
            objectName: "lengthValue"
            width: 70
            anchors.verticalCenter: parent.verticalCenter
            text: root.length
            font.pixelSize: root.style.fontPixelSizeM
            color: root.textColor
        }
        Text {
            objectName: "polarityValue"
            width: 70
            anchors.verticalCenter: parent.verticalCenter
            text: root.polarity
            font.pixelSize: root.style.fontPixelSizeM
            color: root.textColor
        }
        Text {
            objectName: "lengthMarginCaption"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.margin !== ""
            text: qsTr("Margin")
            font.pixelSize: root.style.fontPixelSizeS
            color: root.textColor
        }
        Text {
            objectName: "lengthMarginText"
            width: 80
            anchors.verticalCenter: parent.verticalCenter
            text: root.margin
            font.pixelSize: root.style.fontPixelSizeM
            color: root.textColor
        }
    }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
