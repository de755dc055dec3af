import QtQuick 2.12

// Covers the window while the GUI's measurement application is not running (it ended or was
// killed): its values are not to be had, and nothing the screen offers can be done. Gone as soon
// as the application runs again. Taps stay here; keys still reach the view.
Rectangle {
    id: notice
    objectName: "measAppNotice"
    anchors.fill: parent
    z: 100000
    visible: !measAppWatcher.running
    color: "#B0000000"

    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "dialogFrame"
        anchors.centerIn: parent
        width: parent.width - 40
        height: noticeColumn.height + 24
        color: "white"
        border.color: "black"
        border.width: 1
        radius: 4

        Column {
            id: noticeColumn
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 8
            Text {
                objectName: "measAppNoticeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 16
                font.bold: true
                color: "black"
                text: qsTr("Measurement application stopped")
            }
            Text {
                objectName: "measAppNoticeText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                color: "black"
                text: qsTr("Its values cannot be shown. The screen works again as soon as it runs again.")
            }
        }
    }
}
