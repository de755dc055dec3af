import QtQuick 2.15

UiItem {
    id: root
    property alias caption: captionLabel.text
    property alias text: textLabel.text
    property int captionWidth: 60
    implicitHeight: 18
    Text {
        id: captionLabel
        width: root.captionWidth
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.secondaryTextColor
        elide: Text.ElideRight
    }
    Text {
        id: textLabel
        x: root.captionWidth
        width: root.width - root.captionWidth
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.primaryTextColor
        elide: Text.ElideRight
    }
}
