import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The polarity the partner instrument reports for the connected cable: a badge, this meter's
// connector above the picture of the polarity and the partner's connector below it. Without a
// polarity a hint asks for a cable.
Page {
    id: page
    objectName: "polarityCheckPage"
    pageId: "main.polaritycheck"
    titleText: qsTr("Polarity Check")

    readonly property string polarity: viewAdapter.checkedPolarity
    readonly property string picture: polarity === "A" ? "qrc:/Assets/pic_polarity-map-a_222x70.png"
                                    : polarity === "B" ? "qrc:/Assets/pic_polarity-map-b_222x70.png"
                                    : polarity === "C" ? "qrc:/Assets/pic_polarity-map-c_222x70.png" : ""
    property bool hintShown: true

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }
    Text {
        id: heading
        x: 8; y: 6
        text: qsTr("Polarity Check")
        font.bold: true
        font.pixelSize: page.style.fontPixelSizeL
        color: page.style.primaryTextColor
    }
    Rectangle {
        objectName: "polarityBadge"
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: 4
        width: badgeText.implicitWidth + 16
        height: 20
        radius: 10
        visible: page.polarity !== ""
        color: page.polarity !== viewAdapter.resultInvalid ? page.style.colorBlueMedium : page.style.colorGreyMedium
        Text {
            id: badgeText
            objectName: "polarityBadgeText"
            anchors.centerIn: parent
            text: qsTr("Polarity") + " <strong>" + page.polarity.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</strong>"
            textFormat: Text.StyledText
            font.pixelSize: page.style.fontPixelSizeM
            color: page.style.colorWhite
        }
    }
    Item {
        id: map
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: heading.bottom
        anchors.topMargin: 8
        width: 224
        height: local.height + 70 + remote.height - 12
        Mpo12FiberIndicator {
            id: local
            objectName: "localFibers"
            label: "KEY QPM"
        }
        Image {
            id: polarityPicture
            objectName: "polarityPicture"
            anchors.top: local.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            height: 70
            source: page.picture
        }
        Mpo12FiberIndicator {
            id: remote
            objectName: "remoteFibers"
            y: local.height + 70 - 12
            label: "KEY QSN"
        }
        Text {
            objectName: "connectHint"
            anchors.centerIn: polarityPicture
            visible: page.picture === "" && page.hintShown
            text: qsTr("Please connect a cable")
            font.pixelSize: page.style.fontPixelSizeM
            font.bold: true
            color: page.style.colorBlueMedium
        }
    }
    // while no polarity is shown the hint is on for 1500 ms and off for 500 ms (in a window on
    // the display)
    Timer {
        running: page.visible && (!ApplicationWindow.window || ApplicationWindow.window.isVisibleApp) && page.picture === ""
        interval: page.hintShown ? 1500 : 500
        repeat: true
        onTriggered: page.hintShown = !page.hintShown
        onRunningChanged: if (!running) page.hintShown = true
    }
}
