import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// A button of an on-screen menu or a dialog.
Rectangle {
    id: button
    property string buttonText: ""
    property string icon: ""
    property bool disabled: false
    property bool highlighted: false
    // Text colour; the first generation writes black on its light primary colour (white there
    // would not stand out from it).
    property color textColor: button.disabled ? StyleDefines.menuButtonTextDisabled
                            : mouse.pressed || button.highlighted
                              ? (button.guiVersion === 2 ? StyleDefines.white : StyleDefines.black)
                              : (button.guiVersion !== 2 ? StyleDefines.white : StyleDefines.menuButtonText)
    property real mag: setupcontainer.mag
    property int guiVersion: setupcontainer.guiVersion
    signal buttonClick()

    width: 80 * mag
    height: StyleDefines.menuButtonHeight * mag
    radius: guiVersion === 2 ? 3 : 0
    color: mouse.pressed || highlighted
           ? (guiVersion === 2 ? StyleDefines.menuButtonPressed : GlobalDefines.palettePrimaryColor)
           : (guiVersion === 2 ? StyleDefines.menuButtonBackground : GlobalDefines.paletteMenuBackgroundColor)
    border.color: guiVersion === 2 ? StyleDefines.applicationSeparator : GlobalDefines.palettePrimaryColorGrey

    Text {
        anchors.fill: parent
        anchors.topMargin: 4 * button.mag
        anchors.bottomMargin: 4 * button.mag
        // a long word still fits a sixth of the screen's width at the smallest size; a text of
        // several words ("SET ODN CLASS") takes two lines before it is set smaller
        anchors.leftMargin: 2 * button.mag
        anchors.rightMargin: 2 * button.mag
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        fontSizeMode: Text.Fit
        minimumPixelSize: 8
        text: button.buttonText
        objectName: "buttonText"
        color: button.textColor
        font.pixelSize: StyleDefines.fontSizeNormal * button.mag
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: !button.disabled
        onClicked: button.buttonClick()
    }
}
