import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The probe's model, serial number and software version, asked of the process on opening.
Dialog {
    id: infoDialog
    objectName: "scopeInfoDialog"
    titleText: qsTr("Info")
    // Below the status bar, which shows the dialog's title while it is open: the frame covers
    // none of it.
    anchors.fill: undefined
    x: 0
    y: GlobalDefines.statusBarHeight * mag
    width: parent ? parent.width : 0
    height: parent ? parent.height - y : 0
    property string model: ""
    property string serialNumber: ""
    property string softwareVersion: ""
    readonly property var rows: [[qsTr("Probe Model"), model], [qsTr("Serial Number"), serialNumber],
                                 [qsTr("Software Version"), softwareVersion]]

    // OK by its key, as its button.
    function keyPressed_(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            ok()
            return true
        }
        return false
    }

    function open_() {
        var parts = actioncontainer.RAzeduInfo().split(",")
        if (parts.length >= 3) {
            model = setupcontainer.appID === GlobalDefines.APP_ID_RAZEDU ? parts[0] : parts[0] + " ZOV"
            serialNumber = parts[1]
            softwareVersion = parts[2]
        }
    }

    Grid {
        width: infoDialog.contentItem.width
        height: infoDialog.contentSpace - infoDialog.y - 10
        columns: 2
        Repeater {
            model: 6
            Rectangle {
                readonly property int row: Math.floor(index / 2)
                width: parent.width / 2
                height: parent.height / 3
                color: row === 1 ? GlobalDefines.palettePrimaryColor : GlobalDefines.paletteMenuBackgroundColor
                border.width: 1
                border.color: "black"
                Text {
                    objectName: "infoCell" + index
                    x: 8
                    width: parent.width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: infoDialog.rows[parent.row][index % 2]
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: parent.row === 1 ? "black" : "#E4E1E6"
                    font.pixelSize: 14
                }
            }
        }
    }
}
