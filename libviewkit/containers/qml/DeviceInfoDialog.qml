import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Instrument name and number, serial number, calibration date, software version, hardware and
// board revisions.
Dialog {
    id: infoDialog
    titleText: qsTr("Device Info")

    Column {
        width: parent.width
        spacing: 4 * infoDialog.mag
        Repeater {
            model: [[qsTr("Instrument"), setupcontainer.instName],
                    [qsTr("Instrument number"), setupcontainer.instNumber],
                    [qsTr("Serial number"), setupcontainer.serialNumber],
                    [qsTr("Calibration date"), setupcontainer.calDate],
                    [qsTr("Software version"), setupcontainer.swVerNumber],
                    [qsTr("Hardware revision"), setupcontainer.hwRevision],
                    [qsTr("Board revision"), setupcontainer.pcbRevision]]
            Row {
                width: parent.width
                Text {
                    width: parent.width / 2
                    text: modelData[0]
                    color: infoDialog.guiVersion === 2 ? StyleDefines.listSubText : StyleDefines.white
                    font.pixelSize: StyleDefines.fontSizeNormal * infoDialog.mag
                }
                Text {
                    width: parent.width / 2
                    text: modelData[1]
                    elide: Text.ElideRight
                    color: infoDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
                    font.pixelSize: StyleDefines.fontSizeNormal * infoDialog.mag
                }
            }
        }
    }
}
