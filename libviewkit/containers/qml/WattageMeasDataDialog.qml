import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Detail of one stored power-meter result. selectedMeasurementModelIndexes: the rows to page
// through; index: the position in that list; fiberIDText: the shown result's fiber id; entries:
// optional [label, value] pairs of the shown result. Previous and Next (or Left and Right) cycle.
Dialog {
    id: detailDialog
    titleText: qsTr("Measurement Data")
    property var selectedMeasurementModelIndexes: []
    property int index: 0
    property string fiberIDText: ""
    property var entries: []
    showOkButton: false

    function next() {
        var n = selectedMeasurementModelIndexes.length
        if (n > 0)
            index = (index + 1) % n
    }
    function previous() {
        var n = selectedMeasurementModelIndexes.length
        if (n > 0)
            index = (index + n - 1) % n
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_Right || event.key === Qt.Key_6) { next(); return true }
        if (event.key === Qt.Key_Left || event.key === Qt.Key_4) { previous(); return true }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { ok(); return true }
        return false
    }

    Column {
        width: parent.width
        spacing: 4 * detailDialog.mag
        Text {
            text: detailDialog.fiberIDText
            // Stored texts (fiber ids) are shown as they are, never as markup.
            textFormat: Text.PlainText
            color: detailDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
            font.pixelSize: StyleDefines.fontSizeLarge * detailDialog.mag
        }
        Repeater {
            model: detailDialog.entries
            Row {
                width: parent.width
                Text {
                    width: parent.width / 2
                    text: modelData[0]
                    textFormat: Text.PlainText
                    color: detailDialog.guiVersion === 2 ? StyleDefines.listSubText : StyleDefines.white
                    font.pixelSize: StyleDefines.fontSizeNormal * detailDialog.mag
                }
                Text {
                    width: parent.width / 2
                    text: modelData[1]
                    textFormat: Text.PlainText
                    color: detailDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
                    font.pixelSize: StyleDefines.fontSizeNormal * detailDialog.mag
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8 * detailDialog.mag
            MenuButton {
                width: 90 * detailDialog.mag; height: 30 * detailDialog.mag
                buttonText: qsTr("Previous")
                onButtonClick: detailDialog.previous()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: (detailDialog.selectedMeasurementModelIndexes.length > 0 ? detailDialog.index + 1 : 0)
                      + " / " + detailDialog.selectedMeasurementModelIndexes.length
                color: detailDialog.guiVersion === 2 ? StyleDefines.listSubText : StyleDefines.white
                font.pixelSize: StyleDefines.fontSizeSmall * detailDialog.mag
            }
            MenuButton {
                width: 90 * detailDialog.mag; height: 30 * detailDialog.mag
                buttonText: qsTr("Next")
                onButtonClick: detailDialog.next()
            }
        }
    }
}
