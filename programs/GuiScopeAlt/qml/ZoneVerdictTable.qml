import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The verdict of a test: a summary row with PASS or FAIL and its icon, then one row per zone.
Item {
    id: table
    objectName: "inspectionTable"
    anchors.top: parent.top
    anchors.right: parent.right
    anchors.topMargin: 15
    anchors.rightMargin: 15
    property int zones: 0
    property bool summaryOk: false
    // False when the test gave no verdict (an error): the summary reads "--".
    property bool judged: true
    property bool zoneAOk: false
    property bool zoneBOk: false
    property bool zoneCOk: false
    property bool zoneDOk: false
    property bool zoneEOk: false
    property bool zoneFOk: false
    // Letters of the zones the test did not judge: they read "--", neither PASS nor FAIL.
    property string unjudgedZones: ""
    property int resTableWidth: 110
    property int rowHeight: 20
    property int summaryRowHeight: 28
    property int column1Width: 60
    property color borderColor: "black"
    property string passText: "PASS"
    property string failText: "FAIL"
    property string unjudgedText: "--"
    readonly property var zoneOks: [zoneAOk, zoneBOk, zoneCOk, zoneDOk, zoneEOk, zoneFOk]
    width: resTableWidth
    height: 6 * rowHeight + summaryRowHeight

    Rectangle {
        id: summary
        objectName: "inspectionSummary"
        width: table.resTableWidth
        height: table.summaryRowHeight
        color: GlobalDefines.palettePrimaryColorLight2
        border.width: 1
        border.color: table.borderColor
        Text {
            id: summaryText
            objectName: "inspectionSummaryText"
            x: (table.resTableWidth - (width + (summaryIcon.visible ? 8 + summaryIcon.width : 0))) / 2
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 2
            text: !table.judged ? table.unjudgedText : table.summaryOk ? table.passText : table.failText
            color: !table.judged ? "black" : table.summaryOk ? "green" : "red"
            font.bold: true
            font.pixelSize: 16
        }
        Image {
            id: summaryIcon
            anchors.left: summaryText.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: table.judged
            source: table.summaryOk ? "ICONS/icons/icons-black-old/258-checkmark.png" : "ICONS/icons/icons-black-old/298-circlex.png"
        }
    }
    Column {
        anchors.top: summary.bottom
        anchors.topMargin: 1
        Repeater {
            model: 6
            Row {
                objectName: "zoneRow" + index
                visible: index < 5 ? table.zones >= index + 1 : table.zones === 6
                Rectangle {
                    width: table.column1Width
                    height: table.rowHeight
                    color: "white"
                    border.width: 1
                    border.color: table.borderColor
                    Text {
                        anchors.centerIn: parent
                        text: "Zone " + "ABCDEF".charAt(index)
                        color: "black"
                        font.pixelSize: 12
                    }
                }
                Rectangle {
                    width: table.resTableWidth - table.column1Width
                    height: table.rowHeight
                    color: "white"
                    border.width: 1
                    border.color: table.borderColor
                    Text {
                        objectName: "zoneVerdict" + index
                        anchors.centerIn: parent
                        readonly property bool judged: table.unjudgedZones.indexOf("ABCDEF".charAt(index)) < 0
                        text: !judged ? table.unjudgedText : table.zoneOks[index] ? table.passText : table.failText
                        color: !judged ? "black" : table.zoneOks[index] ? "green" : "red"
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
