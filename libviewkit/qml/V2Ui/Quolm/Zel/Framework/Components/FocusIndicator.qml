import QtQuick 2.15

UiItem {
    width: 8
    height: 8
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: parent.style.colorPurpleMedium
    }
}
