import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// Length and polarity of an MPO link, the expected polarity and the polarity map. A view that
// gives `lengthLimit` also shows the limit; `lengthColor` and `polarityColor` replace the
// polarity's own pass/fail colouring when set, and `worstLossModel` colours the map's fibers.
AbstractUiItem {
    id: root
    property string length: ""
    property string lengthMargin: ""
    property string lengthLimit: ""
    property string polarity: "A"
    property string expectedPolarity: "A"
    property string meterModelPrefix: ""
    property string sourceModelPrefix: ""
    property var worstLossModel: []
    property real lossLimit: Infinity
    property color lengthColor: root.style.primaryTextColor
    property color polarityColor: polarityPass ? root.style.colorGreenMedium : root.style.colorRedMedium
    readonly property bool polarityPass: polarity === expectedPolarity
    width: 320
    height: 240
    Column {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4
        Text {
            objectName: "lengthText"
            width: parent.width
            text: qsTr("Length") + ": " + root.length + "   " + qsTr("Margin") + ": " + root.lengthMargin
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.style.fontPixelSizeM
            color: root.lengthColor
        }
        Text {
            objectName: "lengthLimitText"
            width: parent.width
            visible: root.lengthLimit !== ""
            text: qsTr("Limit") + ": " + root.lengthLimit
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.style.fontPixelSizeS
            color: root.style.secondaryTextColor
        }
        Text {
            objectName: "polarityText"
            width: parent.width
            text: qsTr("Polarity") + ": " + root.polarity + "   " + qsTr("Expected") + ": " + root.expectedPolarity
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.style.fontPixelSizeM
            font.bold: true
            color: root.polarityColor
        }
        Mpo12PolarityMap {
            polarity: root.polarity
            meterModelPrefix: root.meterModelPrefix
            sourceModelPrefix: root.sourceModelPrefix
            worstLossModel: root.worstLossModel
            lossLimit: root.lossLimit
        }
    }
}
