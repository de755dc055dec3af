import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// One screen: status bar, title, an on-screen menu of up to six buttons, a "more" list menu and a
// view menu.
Rectangle {
    id: view
    anchors.fill: parent
    color: guiVersion === 2 ? StyleDefines.applicationBackground : GlobalDefines.palettePurpleBackgroundColor

    property Item mainWindowPointer: null
    property int guiVersion: setupcontainer.guiVersion
    property real mag: setupcontainer.mag
    property string titleText: ""
    property string statusBarTitleText: titleText
    property bool statusBarHidden: false
    property bool fullScreenMenuOpen: false
    property bool onScreenMenuOpen: onScreenMenuItem.visible && onScreenMenuItem.hasButtons
    property bool inSight: visible && !fullScreenMenuOpen && (activeFocus || onScreenMenuOpen)
                           && (mainWindowPointer ? mainWindowPointer.windowVisible : true)

    // Button 1 opens the view menu and button 6 the "more" menu unless the view says otherwise.
    property string button1Text: qsTr("View")
    property string button2Text: ""
    property string button3Text: ""
    property string button4Text: ""
    property string button5Text: ""
    property string button6Text: moreMenuModel.length > 0 ? qsTr("More") : ""
    property string button1Icon: ""
    property string button2Icon: ""
    property string button3Icon: ""
    property string button4Icon: ""
    property string button5Icon: ""
    property string button6Icon: ""
    property bool button1Disabled: false
    property bool button2Disabled: false
    property bool button3Disabled: false
    property bool button4Disabled: false
    property bool button5Disabled: false
    property bool button6Disabled: false
    // Entries of the "more" list menu (SelectionElement objects) and its title.
    property var moreMenuModel: []
    property string moreMenuTitleText: qsTr("More")
    property Item moreMenuView: moreMenu
    // A menu to reopen when the view gets the focus back.
    property Item previousMenu: null
    property Item inputDialogGlobal: mainWindowPointer ? mainWindowPointer.inputDialog : null
    // The menu key and the menu arrow do nothing while set; the on-screen menu is not shown.
    property bool disableOnScreenMenuProperty: false
    // The view's background under the menu arrow is dark (a light arrow is drawn) or light (a
    // dark one); by default that of the view's own colour.
    property bool darkBg: 0.299 * color.r + 0.587 * color.g + 0.114 * color.b < 0.5
    // The on-screen menu folded away by its arrow.
    property bool onScreenMenuFolded: false
    property int statusBarHeight: statusBarItem.visible ? statusBarItem.height : 0
    property alias menuButtons: onScreenMenuItem

    property alias statusBar: statusBarItem
    property alias onScreenMenu: onScreenMenuItem
    default property alias contentData: content.data

    signal button1Click()
    signal button2Click()
    signal button3Click()
    signal button4Click()
    signal button5Click()
    signal button6Click()
    // Runs once the view has loaded.
    function initView() {}
    // Hooks: a choice in the "more" menu, OK of the global input dialog, a choice of a list menu.
    function moreMenuSelectionClickedHandler(index, selectionName) {}
    function dialogOkClicked() {}
    function selectionClickedHandler(index, selectionName) {}

    function setFullScreenMenuOpen(open) { fullScreenMenuOpen = open }
    function isStatusBarHidden() { return statusBarHidden }
    function hideStatusBar(hide) { statusBarHidden = hide }
    function setStatusBarTitleText(text) { statusBarTitleText = text }
    function setViewFocus() { view.forceActiveFocus() }

    function openMoreMenu() {
        if (moreMenuModel.length > 0)
            moreMenu.open()
    }
    // The views of the window, to switch to one.
    function showViewMenu() {
        if (mainWindowPointer && mainWindowPointer.viewSelectionModel.length > 0)
            viewMenu.open()
    }
    function closeOnScreenMenu() {
        moreMenu.close()
        viewMenu.close()
    }
    // Gives the keys to the first of these menus (or dialogs) that is open on screen, once the
    // focus change under way is complete; true when one is.
    function focusOpenMenu(menus) {
        for (var i = 0; i < menus.length; ++i) {
            if (menus[i].visible && menus[i].status === "open") {
                var menu = menus[i]
                Qt.callLater(function() {
                    if (menu.visible && menu.status === "open")
                        menu.forceActiveFocus()
                })
                return true
            }
        }
        return false
    }
    // A touch on the menu arrow: folds the on-screen menu away or brings it back.
    function menuArrowClicked() { onScreenMenuFolded = !onScreenMenuFolded }
    function switchSubView(index) {
        if (mainWindowPointer)
            mainWindowPointer.switchSubView(index)
    }

    onButton1Click: if (button1Text === qsTr("View")) showViewMenu()
    onButton6Click: if (button6Text === qsTr("More")) openMoreMenu()
    onActiveFocusChanged: {
        // A menu of the view still on screen when the view gets the keys back (the window showed
        // another view meanwhile) has them: a key meant for the menu does nothing else.
        if (activeFocus)
            focusOpenMenu([moreMenu, viewMenu])
        if (activeFocus && previousMenu && previousMenu.open) {
            var menu = previousMenu
            previousMenu = null
            // Opened once the focus change that got here is complete: opened within it, the
            // menu's own focus would be taken back by the view and the keys would go nowhere.
            Qt.callLater(function() {
                if (view.visible && menu.open)
                    menu.open()
            })
        }
    }

    // Key hook of the views built on this one: true when it handled the key.
    function keyPressed_(event) { return false }

    Keys.onPressed: {
        if (keyPressed_(event)) {
            event.accepted = true
        } else if (event.key === Qt.Key_M || event.key === Qt.Key_Menu) {
            showViewMenu()
            event.accepted = true
        }
    }

    StatusBar {
        id: statusBarItem
        objectName: "statusBar"
        visible: !view.statusBarHidden
        width: parent.width
        titleText: view.statusBarTitleText
        // Copied only while this application is the one on the display: a window behind
        // another asks nothing.
        updateData: view.visible && !view.statusBarHidden
                    && (setupcontainer.visibleApp === "" || setupcontainer.visibleApp === setupcontainer.appID)
    }

    // The menu arrow's place: at the right end of the on-screen menu's row, on the view's own
    // background right of the buttons, and in a strip of its own at the bottom while the menu is
    // folded away; it covers nothing of the view. A row of as many buttons as it holds leaves no
    // room for it.
    readonly property bool menuArrowPlaced: !disableOnScreenMenuProperty && onScreenMenuItem.hasButtons
                                            && onScreenMenuItem.count < onScreenMenuItem.columns

    Item {
        id: content
        anchors.top: statusBarItem.visible ? statusBarItem.bottom : parent.top
        anchors.bottom: onScreenMenuItem.visible ? onScreenMenuItem.top : menuArrowSlot.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    OnScreenMenu {
        id: onScreenMenuItem
        objectName: "onScreenMenu"
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !view.disableOnScreenMenuProperty && !view.onScreenMenuFolded
        enabled: visible
        viewPointer: view
    }

    Item {
        id: menuArrowSlot
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: view.menuArrowPlaced ? 24 * view.mag : 0
        height: !view.menuArrowPlaced ? 0 : onScreenMenuItem.visible ? onScreenMenuItem.height : 16 * view.mag
        z: GlobalDefines.onScreenArrowLayer

        // The menu arrow: down to fold the on-screen menu away, up to bring it back. A full-screen
        // menu or dialog covers it.
        Text {
            id: menuArrow
            objectName: "menuArrow"
            anchors.centerIn: parent
            visible: view.menuArrowPlaced && !view.fullScreenMenuOpen
            enabled: visible
            text: view.onScreenMenuFolded ? "\u25B2" : "\u25BC"
            font.pixelSize: 12 * view.mag
            color: view.darkBg ? StyleDefines.white : StyleDefines.darkGrey
            // Its edge in the other colour keeps it apart from whatever lies behind.
            style: Text.Outline
            styleColor: view.darkBg ? StyleDefines.darkGrey : StyleDefines.white
        }
        MouseArea {
            anchors.fill: parent
            enabled: menuArrow.visible
            onClicked: view.menuArrowClicked()
        }
    }

    OnScreenListMenu {
        id: moreMenu
        objectName: "moreMenu"
        mainWindowPointer: view.mainWindowPointer
        titleText: view.moreMenuTitleText
        selectionModel: view.moreMenuModel
        function selectionClickedHandler(index, selectionName) {
            view.moreMenuSelectionClickedHandler(index, selectionName)
        }
    }

    OnScreenListMenu {
        id: viewMenu
        objectName: "viewMenu"
        mainWindowPointer: view.mainWindowPointer
        titleText: qsTr("View")
        selectionModel: view.mainWindowPointer ? view.mainWindowPointer.viewSelectionModel : []
        selectedValue: view.mainWindowPointer ? view.mainWindowPointer.currentViewName : ""
        function selectionClickedHandler(index, selectionName) {
            if (view.mainWindowPointer)
                view.mainWindowPointer.selectView(index, selectionName)
        }
    }
}
