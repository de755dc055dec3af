import QtQuick 2.15

// A confirmation with icon, message, description and reject and accept buttons.
Dialog {
    id: root
    property string messageText: ""
    property string descriptionText: ""
    property string iconFile: ""
    property string acceptButtonText: qsTr("Accept")
    property string rejectButtonText: qsTr("Reject")
    property string defaultButton: "rejectButton"

    onOpened: (defaultButton === "acceptButton" ? acceptButton : rejectButton).forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: root.style.colorPurpleDark
        opacity: 0.8
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 12
        radius: 8
        color: root.style.dialogBackgroundColor
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 6
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.iconFile !== ""
                source: root.iconFile === "" ? "" : root.style.iconPathNormal + root.iconFile
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.messageText
                font.bold: true
                font.pixelSize: root.style.fontPixelSizeL
                color: root.style.primaryTextColor
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.StyledText
                text: root.descriptionText
                font.pixelSize: root.style.fontPixelSizeM
                color: root.style.secondaryTextColor
            }
        }
        Row {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            PushButton {
                id: rejectButton
                flat: true
                text: root.rejectButtonText
                KeyNavigation.right: acceptButton
                onClicked: root.reject()
            }
            PushButton {
                id: acceptButton
                flat: true
                text: root.acceptButtonText
                KeyNavigation.left: rejectButton
                onClicked: root.accept()
            }
        }
    }
}
