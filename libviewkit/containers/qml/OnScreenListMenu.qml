import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Full-screen list menu over SelectionElement objects: Up and Down move over the enabled rows,
// Return or Right chooses, Left or B closes and returns to the previous menu.
Rectangle {
    id: listMenu
    anchors.fill: parent
    visible: false
    z: GlobalDefines.onScreenListMenuLayer
    color: guiVersion === 2 ? StyleDefines.menuBackground : GlobalDefines.paletteMenuBackgroundColor

    property Item mainWindowPointer: null
    property string name: ""
    property string titleText: ""
    property var selectionModel: []
    // The view whose selectionClickedHandler(index, selectionName) learns of a choice.
    property Item viewPointer: null
    property int delayClosureTime: 0
    property string selectedValue: ""
    property int currentIndex: -1
    property Item previousMenu: null
    property string status: "closed"
    property real mag: setupcontainer.mag
    property int guiVersion: setupcontainer.guiVersion
    property bool keepOpen: false
    // Shown in place of the rows when the menu has none.
    property string emptyText: ""

    signal selected(int index)

    // A choice: the menu's own hook, by default the view's handler.
    function selectionClickedHandler(index, selectionName) {
        if (viewPointer && viewPointer.selectionClickedHandler)
            viewPointer.selectionClickedHandler(index, selectionName)
    }

    function entry(i) {
        return selectionModel && i >= 0 && i < selectionModel.length ? selectionModel[i] : null
    }

    function usable(i) {
        var e = entry(i)
        return e !== null && !e.disabled && e.visible !== false
    }

    function firstUsable(from, step) {
        for (var i = from; i >= 0 && i < (selectionModel ? selectionModel.length : 0); i += step) {
            if (usable(i))
                return i
        }
        return -1
    }

    function open() {
        visible = true
        status = "open"
        currentIndex = firstUsable(0, 1)
        if (mainWindowPointer)
            mainWindowPointer.setFullScreenMenuOpen(true)
        forceActiveFocus()
    }

    function close() {
        if (status !== "open")
            return
        visible = false
        status = "closed"
        if (mainWindowPointer) {
            mainWindowPointer.setFullScreenMenuOpen(false)
            mainWindowPointer.setViewFocus()
        }
    }

    function back() {
        close()
        if (previousMenu && previousMenu.open)
            previousMenu.open()
    }

    function choose(i) {
        if (!usable(i))
            return
        var e = entry(i)
        var stays = e.buttonType === "bool" || keepOpen
        if (!stays) {
            if (delayClosureTime > 0)
                closeTimer.start()
            else
                close()
        }
        selected(i)
        selectionClickedHandler(i, e.selectionName)
    }

    Keys.onPressed: {
        var next
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_8:
            next = firstUsable(currentIndex - 1, -1)
            if (next >= 0)
                currentIndex = next
            break
        case Qt.Key_Down:
        case Qt.Key_2:
            next = firstUsable(currentIndex + 1, 1)
            if (next >= 0)
                currentIndex = next
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Right:
        case Qt.Key_6:
            choose(currentIndex)
            break
        case Qt.Key_Left:
        case Qt.Key_4:
        case Qt.Key_B:
        case Qt.Key_Back:
            back()
            break
        case Qt.Key_P:
            close()
            break
        case Qt.Key_H:
        case Qt.Key_Home:
            // Home closes the menu and goes on to the window, which shows the home screen.
            close()
            event.accepted = false
            return
        }
        event.accepted = true
    }

    Timer {
        id: closeTimer
        interval: Math.max(1, listMenu.delayClosureTime)
        onTriggered: listMenu.close()
    }

    Rectangle {
        id: header
        width: parent.width
        height: 28 * listMenu.mag
        color: listMenu.guiVersion === 2 ? StyleDefines.dialogHeader : GlobalDefines.palettePrimaryColorDark
        Text {
            objectName: "listMenuTitle"
            anchors.fill: parent
            anchors.leftMargin: 10 * listMenu.mag
            verticalAlignment: Text.AlignVCenter
            text: listMenu.titleText
            color: StyleDefines.dialogHeaderText
            font.pixelSize: StyleDefines.fontSizeLarge * listMenu.mag
        }
    }

    ListView {
        id: list
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: listMenu.selectionModel
        currentIndex: listMenu.currentIndex
        delegate: ListMenuButton {
            width: list.width
            visible: modelData.visible !== false
            height: visible ? implicitHeight : 0
            implicitHeight: (modelData.subText ? 56 : StyleDefines.listRowHeight) * listMenu.mag
            buttonText: modelData.selectionName || ""
            value: modelData.value || ""
            subText: modelData.subText || ""
            buttonType: modelData.buttonType || ""
            checked: modelData.buttonType === "enumEntry" ? modelData.value === listMenu.selectedValue
                                                          : modelData.checked === true
            disabled: modelData.disabled === true
            maxValueChars: modelData.maxValueChars || 15
            highlighted: index === listMenu.currentIndex || modelData.highlighted === true
            onButtonClick: listMenu.choose(index)
        }
    }

    Text {
        objectName: "listMenuEmptyText"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 10 * listMenu.mag
        visible: (!listMenu.selectionModel || listMenu.selectionModel.length === 0) && text !== ""
        text: listMenu.emptyText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: listMenu.guiVersion === 2 ? StyleDefines.applicationTextInverted : StyleDefines.white
        font.pixelSize: StyleDefines.fontSizeNormal * listMenu.mag
    }

    ScrollBar {
        flickable: list
        anchors.right: parent.right
        anchors.top: list.top
        anchors.bottom: list.bottom
    }
}
