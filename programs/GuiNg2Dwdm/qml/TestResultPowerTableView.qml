import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// The stored powers of the five inputs; in pass/fail mode coloured by their verdicts.
UiItem {
    id: view
    property string measurementMode: ""
    property var model: []
    readonly property bool passFail: measurementMode === "PassFail"

    function powerColor(channel) {
        if (channel.isValid !== true)
            return view.style.primaryTextColorDisabled
        if (!view.passFail)
            return view.style.primaryTextColor
        if (channel.isEvaluationEnabled !== true)
            return view.style.colorGreyMedium
        return channel.isPass === true ? view.style.colorGreenMedium : view.style.colorRedMedium
    }

    Rectangle {
        anchors.fill: parent
        color: view.style.backgroundColor
    }

    TableHeader {
        id: header
        x: 10
        y: 16
        width: view.width - 40
        height: 24
        column1: qsTr("Channel")
        column3: qsTr("Power")
    }

    Column {
        anchors { left: header.left; top: header.bottom; right: header.right }
        Repeater {
            model: view.model
            Item {
                objectName: "powerRow" + (index + 1)
                width: parent.width
                height: 20
                Text {
                    objectName: "channelText"
                    // a channel left out of the evaluation is drawn disabled
                    enabled: !(view.passFail && modelData.isEvaluationEnabled !== true)
                    x: 10
                    width: 140
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name + " " + modelData.wlen + " nm"
                    textFormat: Text.PlainText
                    font.pixelSize: view.style.fontPixelSizeM
                    color: view.passFail && modelData.isEvaluationEnabled !== true ? view.style.primaryTextColorDisabled
                                                                                  : view.style.primaryTextColor
                }
                MeasurementValue {
                    objectName: "powerText"
                    x: 10 + 2 * (parent.width - 10) / 3
                    anchors.verticalCenter: parent.verticalCenter
                    value: modelData.power
                    unit: " dBm"
                    valueFont.pixelSize: view.style.fontPixelSizeM
                    unitFont.pixelSize: view.style.fontPixelSizeM
                    color: view.powerColor(modelData)
                }
            }
        }
    }
}
