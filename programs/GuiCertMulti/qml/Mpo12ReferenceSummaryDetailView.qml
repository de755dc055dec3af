import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

// The reference power of every fiber at both wavelengths (dBm): fibers 1 to 6 on the left,
// 7 to 12 on the right, each power in the colour of its verdict (pass green, margin yellow,
// otherwise red; grey when the fiber is not judged, light grey when the row is not valid).
AbstractUiItem {
    id: root
    property var rows: []
    property string wavelength1: ""
    property string wavelength2: ""
    readonly property var leftRows: split(0)
    readonly property var rightRows: split(6)
    width: 320
    height: 200

    function split(first) {
        var out = []
        for (var i = first; i < first + 6 && rows && i < rows.length; ++i)
            out.push(rows[i] && rows[i].data ? rows[i].data : rows[i])
        return out
    }
    function powerColour(row, evaluation) {
        if (!row || row.isValid === false)
            return root.style.colorGreyLight
        if (row.isEvaluationEnabled === false)
            return root.style.colorGreyMedium
        return evaluation === "PASS" ? root.style.colorGreenMedium
             : evaluation === "MARGIN" ? root.style.colorYellowMedium : root.style.colorRedMedium
    }

    Text {
        id: heading
        x: 6; y: 2
        text: qsTr("Reference Values (dBm)")
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeXL
        color: root.style.primaryTextColor
    }
    Row {
        x: 6
        anchors.top: heading.bottom
        anchors.topMargin: 4
        spacing: 12
        Repeater {
            model: [root.leftRows, root.rightRows]
            Column {
                id: table
                objectName: "referenceTable" + (index + 1)
                readonly property var tableRows: modelData
                width: root.width / 2 - 24 + 6
                Row {
                    height: 20
                    Repeater {
                        model: [qsTr("Fib."), root.wavelength1, root.wavelength2]
                        Text {
                            width: index === 0 ? table.width - 50 - 50 : 50
                            height: 20
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                            text: modelData
                            font.bold: true
                            font.pixelSize: root.style.fontPixelSizeS
                            color: root.style.primaryTextColor
                        }
                    }
                }
                Repeater {
                    model: table.tableRows.length
                    Row {
                        objectName: "referenceRow" + (table.tableRows[index] ? table.tableRows[index].fiberNumber : "")
                        readonly property var row: table.tableRows[index]
                        height: 20
                        Text {
                            width: table.width - 50 - 50
                            height: 20
                            verticalAlignment: Text.AlignVCenter
                            text: parent.row ? parent.row.fiberNumber : ""
                            font.pixelSize: root.style.fontPixelSizeS
                            color: parent.row && parent.row.isEvaluationEnabled === false ? root.style.primaryTextColorDisabled
                                                                                          : root.style.primaryTextColor
                        }
                        Text {
                            width: 50
                            height: 20
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignRight
                            text: parent.row ? parent.row.powerWlen1 : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: root.style.fontPixelSizeS
                            color: root.powerColour(parent.row, parent.row ? parent.row.powerEvalWlen1 : "")
                        }
                        Text {
                            width: 49
                            height: 20
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignRight
                            text: parent.row ? parent.row.powerWlen2 : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: root.style.fontPixelSizeS
                            color: root.powerColour(parent.row, parent.row ? parent.row.powerEvalWlen2 : "")
                        }
                    }
                }
            }
        }
    }
}
