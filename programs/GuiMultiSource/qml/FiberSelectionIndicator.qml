import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The twelve fibers of the MPO output in two rows: the current fiber highlighted, the fibers of
// the sweep dimmed while it runs, yellow while the light is on.
UiItem {
    id: root
    property var fiberSelectionModel: null
    property bool isAutoSweepEnabled: false
    property bool isSourceEngaged: false
    property int selectedFiber: 0

    width: grid.width
    height: grid.height

    Grid {
        id: grid
        columns: 6
        rows: 2
        spacing: 1
        Repeater {
            model: root.fiberSelectionModel
            Rectangle {
                objectName: "fiberCell" + model.fiberNumber
                readonly property bool selectedCell: model.fiberNumber === root.selectedFiber
                readonly property bool highlighted: (root.isAutoSweepEnabled && model.isEnabled) || selectedCell
                width: index % 2 === 0 ? 25 : 26
                height: 24
                color: root.style.colorWhite
                Rectangle {
                    objectName: "fiberMark"
                    anchors.fill: parent
                    color: parent.highlighted ? (root.isSourceEngaged ? root.style.colorYellowMedium : root.style.colorBlueMedium)
                                              : root.style.backgroundColor
                    opacity: parent.selectedCell ? 1 : parent.highlighted ? 0.3 : 1
                }
                Text {
                    anchors.centerIn: parent
                    // a fiber left out of the sweep is drawn disabled
                    enabled: model.isEnabled
                    text: model.fiberNumber
                    font.pixelSize: root.style.fontPixelSizeS
                    // on the lit fiber's yellow the number is dark, on the blue white
                    color: parent.selectedCell ? (root.isSourceEngaged ? root.style.colorGreySuperDark
                                                                       : root.style.primaryTextColorInverted)
                         : model.isEnabled ? root.style.primaryTextColor : root.style.primaryTextColorDisabled
                }
            }
        }
    }
}
