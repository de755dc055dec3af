import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// Who tested what and when: the stored test's label, time, both instruments and its verdict.
Rectangle {
    id: root
    property var entry: null
    color: "white"

    function field(key) {
        return entry && entry[key] !== undefined ? String(entry[key]) : ""
    }

    Column {
        anchors { fill: parent; margins: 6 }
        spacing: 1
        Repeater {
            model: [
                [qsTr("Label"), root.field("labelName") + " [" + root.field("internalId") + "]"],
                [qsTr("Time"), root.field("dateTime")],
                [qsTr("Local"), root.field("localIdnInstrumentName") + " " + root.field("localIdnSerialNumber")],
                [qsTr("Software"), root.field("localIdnSoftwareVersion")],
                [qsTr("Remote"), root.field("remoteIdnInstrumentName") + " " + root.field("remoteIdnSerialNumber")],
                [qsTr("Software"), root.field("remoteIdnSoftwareVersion")],
                [qsTr("Result"), root.field("testResult")]
            ]
            CaptionAndText {
                objectName: "info" + index
                width: parent.width
                captionWidth: 70
                caption: modelData[0]
                text: modelData[1]
            }
        }
    }
}
