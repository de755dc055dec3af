import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Shared.Components 1.0
// this program's TableView.qml, not Qt Quick's type of that name
import "." as Local

// The stored powers of the twelve fibers, coloured by the stored mode, and the minimum power the
// stored configuration required.
UiItem {
    id: view
    property string measurementMode: ""
    property var model: []
    property string powerLimit: ""

    Rectangle {
        anchors.fill: parent
        color: view.style.backgroundColor
    }

    Local.TableView {
        objectName: "storedTable"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: limitRow.top }
        model: view.model
        measurementMode: view.measurementMode
        fiberHeader: "Fib."
    }

    Row {
        id: limitRow
        objectName: "minPowerRow"
        anchors { left: parent.left; leftMargin: 18; bottom: parent.bottom; bottomMargin: 4 }
        height: 20
        spacing: 6
        Text {
            objectName: "minPowerCaption"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Min. Power")
            font.pixelSize: view.style.fontPixelSizeM
            color: view.style.captionTextColor
        }
        MeasurementValue {
            objectName: "minPowerValue"
            anchors.verticalCenter: parent.verticalCenter
            value: view.powerLimit
            unit: " dBm"
            valueFont.pixelSize: view.style.fontPixelSizeM
            unitFont.pixelSize: view.style.fontPixelSizeM
        }
    }
}
