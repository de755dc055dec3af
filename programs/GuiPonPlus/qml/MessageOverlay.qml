import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// A guiding overlay over the centre area: a banner that alternates between two texts every 4 s
// while the overlay shows, and a picture at the bottom. It takes every touch.
Rectangle {
    id: overlay
    property bool shown: false
    property string firstText: ""
    property string secondText: ""
    property string picture: ""
    property int toggle: 0
    property string bannerText: firstText

    color: StyleDefines.applicationBackground
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 100 } }

    MouseArea { anchors.fill: parent }
    Timer {
        interval: 4000
        repeat: true
        running: overlay.opacity > 0
        onTriggered: {
            overlay.bannerText = overlay.toggle === 0 ? overlay.firstText : overlay.secondText
            overlay.toggle = overlay.toggle === 0 ? 1 : 0
        }
    }
    Rectangle {
        width: parent.width
        height: 20
        color: StyleDefines.messageBackground
        Text {
            objectName: "bannerText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: overlay.bannerText
            color: StyleDefines.applicationTextInverted
            font.pixelSize: StyleDefines.onScreenMessageTextFontSize
        }
    }
    Image {
        objectName: "overlayPicture"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        source: "qrc:/" + overlay.picture
    }
}
