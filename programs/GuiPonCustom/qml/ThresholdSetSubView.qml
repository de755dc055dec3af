import QtQuick 2.12
import "BuildDefines.js" as BuildDefines

// The thresholds of the active set, wavelength by wavelength, on the boundaries of the four
// zones. Nothing can be edited here; the arrow keys move the highlight over the values.
SubView {
    id: thresholdView
    objectName: "thresholdSetSubView"
    color: "#303c48"
    disableOnScreenMenuProperty: true
    resultTimerRunning: false

    readonly property int wlenNumber: setupcontainer.wlenNumber
    readonly property int columns: wlenNumber === 2 && !BuildDefines.keepThirdThresholdColumn ? 2 : 3
    property int highlightRow: 0
    property int highlightColumn: 0

    onVisibleChanged: if (visible) { highlightRow = 0; highlightColumn = 0 }

    function keyPressed_(event) {
        switch (event.key) {
        case Qt.Key_B:
        case Qt.Key_Back:
            // The set is offered back to the process, which keeps its own sets.
            actioncontainer.SaveThrs(setupcontainer.thresholdSetName)
            switchBack()
            return true
        case Qt.Key_Up:
            highlightRow = (highlightRow + 2) % 3
            return true
        case Qt.Key_Down:
            highlightRow = (highlightRow + 1) % 3
            return true
        case Qt.Key_Left:
            highlightColumn = (highlightColumn + usableColumns() - 1) % usableColumns()
            return true
        case Qt.Key_Right:
            highlightColumn = (highlightColumn + 1) % usableColumns()
            return true
        }
        return false
    }
    function usableColumns() { return Math.min(columns, Math.max(1, wlenNumber)) }

    Item {
        id: table
        anchors.fill: parent
        readonly property real zoneHeight: (height - headerHeight) / 4
        readonly property real headerHeight: 24
        readonly property real labelWidth: width / 4
        readonly property real columnWidth: thresholdView.wlenNumber === 2 ? width * 3 / 8 : width / 4

        // Zones, top to bottom.
        Column {
            y: table.headerHeight
            width: table.labelWidth
            Repeater {
                model: [["HIGH", "red", false, true], ["PASS", "green", true, true], ["WARN", "yellow", true, true],
                        ["FAIL", "red", true, false]]
                Item {
                    width: table.labelWidth
                    height: table.zoneHeight
                    ThresholdLabel {
                        anchors.fill: parent
                        anchors.bottomMargin: 4
                        label: modelData[0]
                        markColor: modelData[1]
                        showLess: modelData[2]
                        showGreaterEqual: modelData[3]
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 4
                        color: "#202020"
                    }
                }
            }
        }
        Rectangle {
            x: table.labelWidth
            width: 1
            height: parent.height
            color: "#202020"
        }

        // Wavelength headers.
        Repeater {
            model: 3
            Text {
                visible: index < 2 || thresholdView.wlenNumber === 3
                x: table.labelWidth + index * table.columnWidth
                width: table.columnWidth
                height: table.headerHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: setupcontainer["wlen" + (index + 1)] + " " + "nm"
                color: "#E4E1E6"
                font.pixelSize: 15
            }
        }

        // Over, pass and warn thresholds on the zone boundaries.
        Repeater {
            id: buttons
            model: 9
            MenuButton {
                readonly property int row: Math.floor(index / 3)
                readonly property int column: index % 3
                readonly property bool thirdOfTwo: column === 2 && thresholdView.wlenNumber !== 3
                objectName: "threshold" + ["Over", "Pass", "Warn"][row] + "Wlen" + (column + 1)
                visible: !(thirdOfTwo && !BuildDefines.keepThirdThresholdColumn)
                opacity: thirdOfTwo ? 0.01 : 1
                disabled: thirdOfTwo
                width: 65
                height: 40
                x: table.labelWidth + column * table.columnWidth + (table.columnWidth - width) / 2
                y: table.headerHeight + (row + 1) * table.zoneHeight - 2 - height / 2
                buttonText: setupcontainer["thrs" + ["Over", "Pass", "Warn"][row] + "Wlen" + (column + 1)]
                highlighted: thresholdView.highlightRow === row && thresholdView.highlightColumn === column
                onButtonClick: {
                    thresholdView.highlightRow = row
                    thresholdView.highlightColumn = column
                }
            }
        }
    }
}
