import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0

// One input on the main page: verdict badge, direction, name, wavelength (or frequency) and power.
UiItem {
    id: row
    property bool dimPowerLevel: false
    property string directionIconFile: ""
    property string powerEval: ""
    property string powerLevel: ""
    property string signalName: ""
    property string wavelengthValue: ""
    property string wavelengthUnit: "nm"
    readonly property bool anywhere: viewAdapter.testLocation === "Anywhere"
    readonly property bool failed: powerEval === "FAIL" || powerEval === "OVER"
    width: 320
    height: 37

    Rectangle {
        id: tint
        anchors { left: indicator.visible ? indicator.right : parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        color: row.anywhere ? row.style.applicationBackgroundColor : row.failed ? row.style.colorRedMedium : row.style.colorGreenMedium
        opacity: row.failed ? 0.07 : 0.1
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    PassFailIndicator {
        id: indicator
        objectName: "passFailIndicator"
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        result: row.powerEval
        visible: !row.anywhere
    }

    Image {
        id: direction
        anchors { left: indicator.visible ? indicator.right : parent.left; leftMargin: indicator.visible ? 4 : 16
                  verticalCenter: parent.verticalCenter }
        source: row.directionIconFile === "" ? "" : row.style.iconPathGreyDark + row.directionIconFile
    }

    Text {
        objectName: "signalName"
        anchors { left: direction.right; leftMargin: 4; verticalCenter: parent.verticalCenter }
        text: row.signalName
        font.pixelSize: row.style.fontPixelSizeM
        color: row.style.primaryTextColor
    }

    MeasurementValue {
        objectName: "wavelengthValue"
        x: indicator.visible ? 130 : 90
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        value: row.wavelengthValue
        unit: row.wavelengthUnit
        valueFont.pixelSize: row.style.fontPixelSizeM
        unitFont.pixelSize: row.style.fontPixelSizeM
        color: row.style.primaryTextColor
    }

    MeasurementValue {
        objectName: "powerValue"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 4
        value: row.powerLevel
        unit: "dBm"
        valueFont.pixelSize: row.anywhere ? row.style.fontPixelSizeXL : row.style.fontPixelSizeM
        unitFont.pixelSize: row.style.fontPixelSizeM
        color: row.dimPowerLevel ? row.style.primaryTextColorDisabled : row.style.primaryTextColor
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: row.anywhere ? row.style.colorGreySuperLight : row.style.applicationBackgroundColor
    }
}
