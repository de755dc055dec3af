import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// One level dial: the source's level between its limits, its wavelength and the laser lamp.
// Enter or Return toggles edit mode; in edit mode Up and Down step by the fine step, Left and
// Right by the coarse step, Back or B leaves it.
UiItem {
    id: root
    width: 90
    height: 100

    property var source: null
    property bool isDimmed: false
    property bool isSelected: false
    readonly property color dialColor: activeFocus ? root.style.buttonBackgroundFocused : root.style.buttonBackgroundNormal

    signal decrementCoarse()
    signal decrementFine()
    signal incrementCoarse()
    signal incrementFine()
    signal clicked()

    Dial {
        id: dial
        objectName: "levelDial"
        width: 90
        height: 90
        anchors.horizontalCenter: parent.horizontalCenter
        color: root.dialColor
        strokeWidth: 4
        minValue: root.source ? Number(root.source.minLevel) : 0
        maxValue: root.source ? Number(root.source.maxLevel) : 0
        value: root.source ? Number(root.source.level) : 0
        opacity: root.isDimmed && !root.isSelected ? 0.4 : 1.0

        Column {
            anchors.centerIn: parent
            Text {
                objectName: "levelText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.source ? root.source.level : ""
                textFormat: Text.PlainText
                font.pixelSize: root.style.fontPixelSizeXL
                color: root.style.primaryTextColor
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("dBm")
                font.pixelSize: root.style.fontPixelSizeXS
                color: root.style.captionTextColor
            }
        }
        Text {
            anchors { left: parent.left; bottom: parent.bottom; bottomMargin: 12 }
            text: root.source ? Number(root.source.minLevel).toFixed(2) : ""
            font.pixelSize: root.style.fontPixelSizeXS
            color: root.style.captionTextColor
        }
        Text {
            anchors { right: parent.right; bottom: parent.bottom; bottomMargin: 12 }
            text: root.source ? Number(root.source.maxLevel).toFixed(2) : ""
            font.pixelSize: root.style.fontPixelSizeXS
            color: root.style.captionTextColor
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                root.isSelected = !root.isSelected
                root.clicked()
            }
        }
    }

    Row {
        anchors { horizontalCenter: parent.horizontalCenter; top: dial.bottom; topMargin: root.isSelected ? 0 : -16 }
        spacing: 1
        Text {
            objectName: "wavelengthText"
            text: root.source ? root.source.wavelength : ""
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: root.style.fontPixelSizeM
            color: wavelengthColor.color
        }
        Text {
            anchors.baseline: parent.children[0].baseline
            text: qsTr("nm")
            font.pixelSize: root.style.fontPixelSizeXS
            color: wavelengthColor.color
        }
    }
    QtObject {
        id: wavelengthColor
        property color color: root.isDimmed && !root.isSelected ? root.style.primaryTextColorDisabled
                            : root.activeFocus ? root.dialColor : root.style.colorGreyDark
        Behavior on color { ColorAnimation { duration: 100 } }
    }

    Image {
        objectName: "laserLamp"
        anchors { right: parent.right; top: parent.top; topMargin: 6 }
        visible: root.source ? root.source.engaged : false
        source: (root.isDimmed && !root.isSelected ? root.style.iconPathDisabled : root.style.iconPathYellowMedium)
                + "icon_laser-alert_15x15.png"
    }

    Keys.onPressed: {
        var k = event.key
        if (k === Qt.Key_Return || k === Qt.Key_Enter) {
            root.isSelected = !root.isSelected
            event.accepted = true
            return
        }
        if (!root.isSelected)
            return
        if (k === Qt.Key_Down) root.decrementFine()
        else if (k === Qt.Key_Up) root.incrementFine()
        else if (k === Qt.Key_Left) root.decrementCoarse()
        else if (k === Qt.Key_Right) root.incrementCoarse()
        else if (k === Qt.Key_Back || k === Qt.Key_B) root.isSelected = false
        else return
        event.accepted = true
    }
    Keys.onReleased: {
        var k = event.key
        if (k === Qt.Key_Return || k === Qt.Key_Enter)
            event.accepted = true
        else if (root.isSelected && (k === Qt.Key_Down || k === Qt.Key_Up || k === Qt.Key_Left
                                     || k === Qt.Key_Right || k === Qt.Key_Back || k === Qt.Key_B))
            event.accepted = true
    }
}
