import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Detail of one stored power-meter result; Left and Right step to the previous and next one.
// entries: the results, each a list of [label, value] pairs; index: the one shown.
Dialog {
    id: detailDialog
    titleText: qsTr("Measurement Data")
    property var entries: []
    property int index: 0
    readonly property var entry: index >= 0 && index < entries.length ? entries[index] : []

    function next() { if (index + 1 < entries.length) index++ }
    function previous() { if (index > 0) index-- }

    function keyPressed_(event) {
        if (event.key === Qt.Key_Right || event.key === Qt.Key_6) { next(); return true }
        if (event.key === Qt.Key_Left || event.key === Qt.Key_4) { previous(); return true }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { ok(); return true }
        return false
    }

    Column {
        width: parent.width
        spacing: 4 * detailDialog.mag
        Repeater {
            model: detailDialog.entry
            Row {
                width: parent.width
                Text {
                    width: parent.width / 2
                    text: modelData[0]
                    color: detailDialog.guiVersion === 2 ? StyleDefines.listSubText : StyleDefines.white
                    font.pixelSize: StyleDefines.fontSizeNormal * detailDialog.mag
                }
                Text {
                    width: parent.width / 2
                    text: modelData[1]
                    color: detailDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
                    font.pixelSize: StyleDefines.fontSizeNormal * detailDialog.mag
                }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: (detailDialog.entries.length > 0 ? detailDialog.index + 1 : 0) + " / " + detailDialog.entries.length
            color: detailDialog.guiVersion === 2 ? StyleDefines.listSubText : StyleDefines.white
            font.pixelSize: StyleDefines.fontSizeSmall * detailDialog.mag
        }
    }
}
