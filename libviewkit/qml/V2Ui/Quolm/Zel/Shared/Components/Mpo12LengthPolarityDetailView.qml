import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// Length and polarity of an MPO link, the expected polarity and the polarity map.
AbstractUiItem {
    id: root
    property string length: ""
    property string lengthMargin: ""
    property string polarity: "A"
    property string expectedPolarity: "A"
    property string meterModelPrefix: ""
    property string sourceModelPrefix: ""
    readonly property bool polarityPass: polarity === expectedPolarity
    width: 320
    height: 240
    Column {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4
        Text {
            text: qsTr("Length") + ": " + root.length + "   " + qsTr("Margin") + ": " + root.lengthMargin
            font.pixelSize: root.style.fontPixelSizeM
            color: root.style.primaryTextColor
        }
        Text {
            text: qsTr("Polarity") + ": " + root.polarity + "   " + qsTr("Expected") + ": " + root.expectedPolarity
            font.pixelSize: root.style.fontPixelSizeM
            font.bold: true
            color: root.polarityPass ? root.style.colorGreenMedium : root.style.colorRedMedium
        }
        Mpo12PolarityMap {
            polarity: root.polarity
            meterModelPrefix: root.meterModelPrefix
            sourceModelPrefix: root.sourceModelPrefix
        }
    }
}
