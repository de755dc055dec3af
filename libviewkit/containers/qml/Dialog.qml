import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Base of every dialog: opening and closing, OK and cancel, closing by time-out once ready, and
// the return to the menu it was opened from.
Rectangle {
    id: dialog
    anchors.fill: parent
    visible: false
    z: GlobalDefines.dialogLayer
    color: StyleDefines.dialogShade

    property Item mainWindowPointer: null
    property Item parentView: mainWindowPointer ? mainWindowPointer.currentView : null
    property string status: "closed"
    property string titleText: ""
    property string dialogID: ""
    property bool ready: true
    property bool timeout: false
    property int timeoutInterval: 500
    property Item previousMenu: null
    property bool ignorePreviousMenuOnce: false
    property bool showOkButton: true
    property bool showCancelButton: false
    property real mag: setupcontainer.mag
    property int guiVersion: setupcontainer.guiVersion
    property alias contentItem: content
    // The height the content may take before it would run under the OK and Cancel buttons.
    readonly property real contentSpace: (parent ? parent.height : height) - 10 * mag - header.height
                                         - buttons.height - 24 * mag
    default property alias contentData: content.data

    property bool statusBarWasHidden: false
    property bool fullScreenWasOpen: false
    // The view (or window) the dialog changed on opening: it gets its status bar and menu state
    // back on closing, also when another view is in front by then.
    property Item openedOn: null
    // The host's status-bar title before the dialog showed its own; given back on closing (a
    // view's title that followed its titleText follows it again).
    property var titleWas: undefined
    property bool titleFollowedView: false
    property string closedBy: ""

    signal okClicked()
    signal cancelClicked()
    signal opened()
    signal closed()

    // Hooks of the dialogs built on this one.
    function open_() {}
    function close_() {}
    function ok_() {}
    function cancel_() {}

    function host() {
        return parentView ? parentView : mainWindowPointer
    }

    function open() {
        // Opened again while open (the save dialog turned from its summary into a new store): the
        // state it changed on the first opening is what it gives back on closing.
        var h = status === "open" && openedOn ? openedOn : host()
        if (status !== "open" && h) {
            openedOn = h
            fullScreenWasOpen = h.fullScreenMenuOpen === true
            statusBarWasHidden = h.isStatusBarHidden ? h.isStatusBarHidden() : false
            titleWas = h.statusBarTitleText
            titleFollowedView = h.titleText !== undefined && h.statusBarTitleText === h.titleText
        }
        visible = true
        if (h) {
            if (h.setFullScreenMenuOpen)
                h.setFullScreenMenuOpen(true)
            if (h.hideStatusBar)
                h.hideStatusBar(false)
            if (h.setStatusBarTitleText)
                h.setStatusBarTitleText(titleText)
        }
        forceActiveFocus()
        closedBy = ""
        open_()
        status = "open"
        opened()
    }

    function ok() {
        ok_()
        closedBy = "ok"
        close()
    }

    function cancel() {
        cancel_()
        closedBy = "cancel"
        close()
    }

    function close() {
        if (status !== "open")
            return
        visible = false
        var h = openedOn ? openedOn : host()
        openedOn = null
        if (h) {
            if (h.setFullScreenMenuOpen)
                h.setFullScreenMenuOpen(fullScreenWasOpen)
            if (h.hideStatusBar)
                h.hideStatusBar(statusBarWasHidden)
            if (titleFollowedView)
                h.statusBarTitleText = Qt.binding(function() { return h.titleText })
            else if (h.setStatusBarTitleText && titleWas !== undefined)
                h.setStatusBarTitleText(titleWas)
            titleWas = undefined
        }
        // The focus goes to what is in front now.
        var front = host()
        if (front && front.setViewFocus)
            front.setViewFocus()
        close_()
        status = "closed"
        var by = closedBy
        closedBy = ""
        if (by === "ok")
            okClicked()
        else if (by === "cancel")
            cancelClicked()
        closed()
        if (GlobalDefines.backBehaviourStack && !ignorePreviousMenuOnce && previousMenu && previousMenu.open)
            previousMenu.open()
        ignorePreviousMenuOnce = false
    }

    Timer {
        interval: dialog.timeoutInterval
        repeat: true
        running: dialog.timeout && dialog.status === "open"
        onTriggered: {
            if (dialog.ready)
                dialog.close()
        }
    }

    // Key hook of the dialogs built on this one: true when it handled the key.
    function keyPressed_(event) { return false }

    Keys.onPressed: {
        if (keyPressed_(event)) {
            event.accepted = true
            return
        }
        switch (event.key) {
        case Qt.Key_B:
        case Qt.Key_Back:
            if (ready)
                cancel()
            event.accepted = true
            break
        case Qt.Key_P:
            if (setupcontainer.appID === setupcontainer.visibleApp) {
                ignorePreviousMenuOnce = true
                cancel()
            }
            event.accepted = true
            break
        case Qt.Key_S: case Qt.Key_F5: case Qt.Key_Return: case Qt.Key_Enter:
        case Qt.Key_Left: case Qt.Key_Right: case Qt.Key_Up: case Qt.Key_Down:
        case Qt.Key_6: case Qt.Key_4: case Qt.Key_8: case Qt.Key_5: case Qt.Key_2:
        case Qt.Key_M: case Qt.Key_Menu:
            event.accepted = true
            break
        }
    }

    MouseArea { anchors.fill: parent }

    Rectangle {
        id: frame
        objectName: "dialogFrame" // what lies under it is covered (the GUI observer)
        anchors.centerIn: parent
        width: parent.width - 2 * StyleDefines.dialogMargin * dialog.mag
        height: Math.min(parent.height - 10 * dialog.mag, header.height + content.childrenRect.height + buttons.height + 24 * dialog.mag)
        color: dialog.guiVersion === 2 ? StyleDefines.dialogBackground : GlobalDefines.paletteMenuBackgroundColor
        border.color: StyleDefines.dialogBorder
        radius: dialog.guiVersion === 2 ? 4 : 0

        Rectangle {
            id: header
            width: parent.width
            height: 28 * dialog.mag
            color: dialog.guiVersion === 2 ? StyleDefines.dialogHeader : GlobalDefines.palettePrimaryColorDark
            Text {
                objectName: "dialogTitle"
                anchors.fill: parent
                anchors.leftMargin: 10 * dialog.mag
                verticalAlignment: Text.AlignVCenter
                text: dialog.titleText
                color: StyleDefines.dialogHeaderText
                font.pixelSize: StyleDefines.fontSizeLarge * dialog.mag
                elide: Text.ElideRight
            }
        }

        Item {
            id: content
            anchors.top: header.bottom
            anchors.topMargin: 8 * dialog.mag
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 10 * dialog.mag
            height: childrenRect.height
        }

        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8 * dialog.mag
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10 * dialog.mag
            height: (dialog.showOkButton || dialog.showCancelButton) ? 32 * dialog.mag : 0
            MenuButton {
                visible: dialog.showCancelButton
                width: 120 * dialog.mag
                height: parent.height
                buttonText: qsTr("Cancel")
                onButtonClick: dialog.cancel()
            }
            MenuButton {
                visible: dialog.showOkButton
                width: 120 * dialog.mag
                height: parent.height
                buttonText: qsTr("OK")
                onButtonClick: dialog.ok()
            }
        }
    }
}
