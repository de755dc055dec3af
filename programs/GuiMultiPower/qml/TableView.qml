import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The twelve powers as two columns of six: fibers 1 to 6 left, 7 to 12 right. Also the table of
// a stored result (a list of fiber maps instead of the live model).
UiItem {
    id: view
    property var model: null
    property string measurementMode: ""
    property string fiberHeader: "Fiber"
    readonly property bool passFail: measurementMode === "PassFail"
    readonly property string unit: measurementMode === "Relative" ? " dB" : " dBm"

    function powerColor(fiber) {
        if (fiber.isValid !== true)
            return view.style.primaryTextColorDisabled
        if (!view.passFail)
            return view.style.primaryTextColor
        if (fiber.isEvaluationEnabled !== true)
            return view.style.colorGreyMedium
        return fiber.isPass === true ? view.style.colorGreenMedium : view.style.colorRedMedium
    }

    Rectangle {
        anchors.fill: parent
        color: view.style.backgroundColor
    }

    Repeater {
        model: 2
        Item {
            id: half
            readonly property int first: index * 6
            x: index * view.width / 2
            width: view.width / 2
            height: view.height
            TableHeader {
                id: header
                x: 8
                y: 4
                width: parent.width - 16
                height: 20
                column1: view.fiberHeader
                column2: "Power"
            }
            Column {
                anchors { left: header.left; right: header.right; top: header.bottom }
                Repeater {
                    model: view.model
                    Item {
                        // the rows of this half only
                        readonly property var fiber: model.modelData !== undefined ? model.modelData : model
                        visible: index >= half.first && index < half.first + 6
                        objectName: "tableRow" + (index + 1)
                        width: parent.width
                        height: visible ? 20 : 0
                        Text {
                            objectName: "fiberText"
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: index + 1
                            font.pixelSize: view.style.fontPixelSizeM
                            color: view.passFail && parent.fiber.isEvaluationEnabled !== true
                                   ? view.style.primaryTextColorDisabled : view.style.primaryTextColor
                        }
                        MeasurementValue {
                            objectName: "powerText"
                            x: 4 + (parent.width - 10) / 3
                            anchors.verticalCenter: parent.verticalCenter
                            value: parent.fiber.power
                            unit: view.unit
                            valueFont.pixelSize: view.style.fontPixelSizeM
                            unitFont.pixelSize: view.style.fontPixelSizeM
                            color: view.powerColor(parent.fiber)
                        }
                    }
                }
            }
        }
    }
}
