import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The polarity the partner checks: a badge with it, this instrument's connector above the
// partner's, joined as the polarity maps the fibers. Without a polarity a hint to connect a cable
// blinks between them.
Page {
    id: page
    objectName: "polarityCheckPage"
    pageId: "main.polaritycheck"
    titleText: qsTr("Polarity Check")

    readonly property string polarity: viewAdapter.checkedPolarity
    readonly property bool known: polarity === "A" || polarity === "B" || polarity === "C"
    property bool hintShown: true

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    Text {
        x: 8; y: 6
        text: qsTr("Polarity Check")
        font.bold: true
        font.pixelSize: page.style.fontPixelSizeM
        color: page.style.primaryTextColor
    }
    Rectangle {
        objectName: "polarityBadge"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 6
        visible: page.polarity !== ""
        width: badgeText.implicitWidth + 16
        height: 22
        radius: 11
        color: page.polarity === viewAdapter.resultInvalid ? page.style.colorGreyMedium : page.style.colorBlueMedium
        Text {
            id: badgeText
            objectName: "polarityBadgeText"
            anchors.centerIn: parent
            text: qsTr("Polarity") + " <strong>" + page.polarity + "</strong>"
            textFormat: Text.StyledText
            font.pixelSize: page.style.fontPixelSizeS
            color: page.style.colorWhite
        }
    }
    Mpo12PolarityMap {
        id: map
        objectName: "polarityMap"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 34
        polarity: page.known ? page.polarity : "A"
        meterModelPrefix: "QPM"
        sourceModelPrefix: "QSN"
        opacity: page.known ? 1 : 0.4
    }
    Text {
        objectName: "connectHint"
        anchors.horizontalCenter: map.horizontalCenter
        y: map.y + 46
        visible: !page.known && page.hintShown
        text: qsTr("Please connect a cable")
        font.bold: true
        font.pixelSize: page.style.fontPixelSizeM
        color: page.style.colorBlueMedium
    }
    Timer {
        running: !page.known && page.visible
        repeat: true
        interval: page.hintShown ? 1500 : 500
        onTriggered: page.hintShown = !page.hintShown
        onRunningChanged: if (!running) page.hintShown = true
    }
}
