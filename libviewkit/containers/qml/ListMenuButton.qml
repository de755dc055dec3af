import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// One row of a list menu: label, value text (cut to maxValueChars) and a check mark. A radio
// entry ("enumEntry") is chosen by its value and shows only its label: its value is what the
// choice writes, not a text for the user.
Rectangle {
    id: row
    property string buttonText: ""
    property string value: ""
    property string subText: ""
    property string buttonType: ""
    property bool checked: false
    property bool disabled: false
    property bool highlighted: false
    property int maxValueChars: 15
    property real mag: setupcontainer.mag
    property int guiVersion: setupcontainer.guiVersion
    signal buttonClick()

    height: (subText.length > 0 ? 56 : StyleDefines.listRowHeight) * mag
    color: highlighted ? (guiVersion === 2 ? StyleDefines.listHighlight : GlobalDefines.palettePrimaryColor)
                       : (guiVersion === 2 ? StyleDefines.listBackground : GlobalDefines.paletteMenuBackgroundColor)

    function shownValue() {
        return value.length > maxValueChars ? value.substring(0, Math.max(0, maxValueChars - 2)) + ".." : value
    }

    readonly property color textColor: disabled ? StyleDefines.applicationTextDisabled
                                                : (highlighted || guiVersion !== 2 ? StyleDefines.white : StyleDefines.listText)

    Rectangle {
        id: mark
        visible: row.buttonType === "bool" || row.buttonType === "enumEntry"
        anchors.left: parent.left
        anchors.leftMargin: 10 * row.mag
        anchors.verticalCenter: parent.verticalCenter
        width: 16 * row.mag
        height: width
        radius: row.buttonType === "enumEntry" ? width / 2 : 2
        color: row.checked ? row.textColor : "transparent"
        border.color: row.textColor
    }

    Column {
        anchors.left: mark.visible ? mark.right : parent.left
        anchors.leftMargin: 10 * row.mag
        anchors.right: valueText.visible ? valueText.left : parent.right
        anchors.rightMargin: valueText.visible ? 0 : 10 * row.mag
        anchors.verticalCenter: parent.verticalCenter
        Text {
            width: parent.width
            text: row.buttonText
            color: row.textColor
            elide: Text.ElideRight
            font.pixelSize: StyleDefines.fontSizeNormal * row.mag
        }
        Text {
            visible: row.subText.length > 0
            width: parent.width
            text: row.subText
            color: row.textColor
            elide: Text.ElideRight
            font.pixelSize: StyleDefines.fontSizeSmall * row.mag
        }
    }

    Text {
        id: valueText
        objectName: "valueText"
        anchors.right: parent.right
        anchors.rightMargin: 10 * row.mag
        anchors.verticalCenter: parent.verticalCenter
        visible: row.buttonType !== "enumEntry"
        text: row.buttonType === "more" ? row.shownValue() + " >" : row.shownValue()
        color: row.textColor
        font.pixelSize: StyleDefines.fontSizeNormal * row.mag
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: StyleDefines.applicationSeparator
    }

    MouseArea {
        anchors.fill: parent
        enabled: !row.disabled
        onClicked: row.buttonClick()
    }
}
