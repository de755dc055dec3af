import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The stored result's verdict, name, time and the instrument that measured it.
UiItem {
    id: view
    property string labelName: ""
    property string localIdnInstrumentName: ""
    property string localIdnSerialNumber: ""
    property string localIdnSoftwareVersion: ""
    property string testResult: "FALSE"
    property string timestamp: ""
    readonly property bool judged: testResult === "PASS" || testResult === "FAIL"

    Rectangle {
        anchors.fill: parent
        color: view.style.backgroundColor
    }

    Rectangle {
        id: badge
        objectName: "resultBadge"
        x: 10
        y: 12
        width: 60
        height: 22
        radius: 3
        visible: view.judged
        color: view.testResult === "PASS" ? view.style.colorGreenMedium
             : view.testResult === "FAIL" ? view.style.colorRedMedium : view.style.colorBlueMedium
        Row {
            anchors.centerIn: parent
            spacing: 2
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: view.style.iconPathInverted + (view.testResult === "PASS" ? "icon_pass_14x14.png" : "icon_fail_14x14.png")
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: view.testResult === "PASS" ? "PASS" : "FAIL"
                font.bold: true
                font.pixelSize: view.style.fontPixelSizeM
                color: view.style.primaryTextColorInverted
            }
        }
    }

    Text {
        objectName: "labelNameText"
        x: 90
        y: 16
        width: parent.width - x - 10
        text: view.labelName
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        font.bold: true
        font.pixelSize: view.style.fontPixelSizeL
        color: view.style.primaryTextColor
    }

    Rectangle {
        id: separator
        anchors { left: parent.left; right: parent.right; top: badge.bottom; topMargin: 12 }
        height: 1
        color: view.style.colorGreyLight
    }

    Column {
        anchors { left: parent.left; leftMargin: 10; right: parent.right; rightMargin: 10; top: separator.bottom; topMargin: 6 }
        spacing: 6
        CaptionAndText {
            objectName: "timestampRow"
            width: parent.width
            captionWidth: 90
            caption: qsTr("Timestamp")
            text: view.timestamp
        }
        Rectangle { width: parent.width; height: 1; color: view.style.colorGreyLight }
        CaptionAndText {
            objectName: "deviceRow"
            width: parent.width
            captionWidth: 90
            caption: view.localIdnInstrumentName !== "" ? view.localIdnInstrumentName : qsTr("Device Name")
            text: view.localIdnSerialNumber
        }
        CaptionAndText {
            objectName: "softwareRow"
            width: parent.width
            captionWidth: 90
            caption: qsTr("SW Version")
            text: view.localIdnSoftwareVersion
        }
    }
}
