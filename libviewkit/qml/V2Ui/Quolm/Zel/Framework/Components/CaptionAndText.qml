import QtQuick 2.15

UiItem {
    id: root
    property alias caption: captionLabel.text
    property alias text: textLabel.text
    implicitHeight: 18
    Text {
        id: captionLabel
        width: 60
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.secondaryTextColor
        elide: Text.ElideRight
    }
    Text {
        id: textLabel
        x: 60
        width: root.width - 60
        font.pixelSize: root.style.fontPixelSizeM
        color: root.style.primaryTextColor
        elide: Text.ElideRight
    }
}
