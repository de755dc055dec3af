import QtQuick 2.5
import Quolm.Zel.Framework.Components 1.0

// The one page of the example GUI: the process's application id, its storage note, one GUI
// preference and its power result.
Rectangle {
    id: root
    width: 320
    height: 240
    color: "#f2f2f2"

    property string lastKey: ""

    function setNote(text) { viewAdapter.note.value = text }
    function setLevel(level) { viewAdapter.level.value = level }

    focus: true
    Keys.onPressed: root.lastKey = event.text.length > 0 ? event.text : ("" + event.key)

    Rectangle {
        id: header
        objectName: "header"
        width: parent.width
        height: 40
        color: "#004a8f"
        Text {
            objectName: "appText"
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: 20
            font.bold: true
            text: viewAdapter.getAppName(viewAdapter.appId) + " " + viewAdapter.appId
        }
    }

    Column {
        x: 12
        y: 52
        spacing: 10
        Text {
            font.pixelSize: 16
            text: qsTranslate("Window", "Note") + ":"
        }
        Text {
            objectName: "noteText"
            font.pixelSize: 18
            text: viewAdapter.note.value
        }
        Text {
            objectName: "levelText"
            font.pixelSize: 18
            text: "Level: " + viewAdapter.level.value.toFixed(1) + " dB"
        }
        Text {
            id: powerText
            objectName: "powerText"
            font.pixelSize: 18
            text: "Power: " + viewAdapter.powerText() + " dBm"
        }
    }

    Rectangle {
        objectName: "statusBox"
        x: 270; y: 190; width: 40; height: 40
        color: viewAdapter.canStoreTestResults ? "#2e9d3a" : "#c0392b"
    }

    Timer {
        interval: 500
        running: true
        repeat: true
        onTriggered: powerText.text = "Power: " + viewAdapter.powerText() + " dBm"
    }
}
