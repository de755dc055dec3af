import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Up to six menu buttons along the bottom of a view, taken from the view's button properties.
Item {
    id: menu
    property Item viewPointer: null
    property real mag: setupcontainer.mag
    property int guiVersion: setupcontainer.guiVersion
    readonly property var texts: viewPointer ? [viewPointer.button1Text, viewPointer.button2Text, viewPointer.button3Text,
                                                viewPointer.button4Text, viewPointer.button5Text, viewPointer.button6Text]
                                             : ["", "", "", "", "", ""]
    readonly property var disabledFlags: viewPointer ? [viewPointer.button1Disabled, viewPointer.button2Disabled,
                                                        viewPointer.button3Disabled, viewPointer.button4Disabled,
                                                        viewPointer.button5Disabled, viewPointer.button6Disabled]
                                                     : [false, false, false, false, false, false]
    readonly property int count: {
        var n = 0
        for (var i = 0; i < 6; ++i) {
            if (texts[i].length > 0)
                n = i + 1
        }
        return n
    }
    readonly property bool hasButtons: count > 0
    z: GlobalDefines.onScreenMenuLayer
    // One row of six on a wide screen, rows of three on a tall one.
    readonly property int columns: setupcontainer.landscapeMode ? 6 : 3
    height: hasButtons && visible ? Math.ceil(count / columns) * StyleDefines.menuButtonHeight * mag : 0

    function press(index) {
        if (!viewPointer || disabledFlags[index] || texts[index].length === 0)
            return
        switch (index) {
        case 0: viewPointer.button1Click(); break
        case 1: viewPointer.button2Click(); break
        case 2: viewPointer.button3Click(); break
        case 3: viewPointer.button4Click(); break
        case 4: viewPointer.button5Click(); break
        case 5: viewPointer.button6Click(); break
        }
    }

    Grid {
        anchors.fill: parent
        columns: menu.columns
        Repeater {
            model: menu.count
            MenuButton {
                width: menu.width / menu.columns
                height: StyleDefines.menuButtonHeight * menu.mag
                buttonText: menu.texts[index]
                disabled: menu.disabledFlags[index]
                onButtonClick: menu.press(index)
            }
        }
    }
}
