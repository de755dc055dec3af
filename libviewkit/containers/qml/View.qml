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

    property string button1Text: ""
    property string button2Text: ""
    property string button3Text: ""
    property string button4Text: ""
    property string button5Text: ""
    property string button6Text: ""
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
    // Entries of the "more" list menu and of the view menu (SelectionElement objects).
    property var moreMenuModel: []
    property var viewMenuModel: []

    property alias statusBar: statusBarItem
    property alias onScreenMenu: onScreenMenuItem
    default property alias contentData: content.data

    signal button1Clicked()
    signal button2Clicked()
    signal button3Clicked()
    signal button4Clicked()
    signal button5Clicked()
    signal button6Clicked()
    signal moreMenuSelected(int index)
    signal viewMenuSelected(int index)

    // Runs once the view has loaded.
    function initView() {}

    function setFullScreenMenuOpen(open) { fullScreenMenuOpen = open }
    function isStatusBarHidden() { return statusBarHidden }
    function hideStatusBar(hide) { statusBarHidden = hide }
    function setStatusBarTitleText(text) { statusBarTitleText = text }
    function setViewFocus() { view.forceActiveFocus() }

    function openMoreMenu() {
        if (moreMenuModel.length > 0)
            moreMenu.open()
    }
    function openViewMenu() {
        if (viewMenuModel.length > 0)
            viewMenu.open()
    }

    // Key hook of the views built on this one: true when it handled the key.
    function keyPressed_(event) { return false }

    Keys.onPressed: {
        if (keyPressed_(event)) {
            event.accepted = true
        } else if (event.key === Qt.Key_M || event.key === Qt.Key_Menu) {
            openViewMenu()
            event.accepted = true
        }
    }

    StatusBar {
        id: statusBarItem
        objectName: "statusBar"
        visible: !view.statusBarHidden
        width: parent.width
        titleText: view.statusBarTitleText
        updateData: view.visible && !view.statusBarHidden
    }

    Item {
        id: content
        anchors.top: statusBarItem.visible ? statusBarItem.bottom : parent.top
        anchors.bottom: onScreenMenuItem.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    OnScreenMenu {
        id: onScreenMenuItem
        objectName: "onScreenMenu"
        anchors.bottom: parent.bottom
        width: parent.width
        viewPointer: view
    }

    OnScreenListMenu {
        id: moreMenu
        objectName: "moreMenu"
        mainWindowPointer: view.mainWindowPointer
        titleText: qsTr("More")
        model: view.moreMenuModel
        onSelected: view.moreMenuSelected(index)
    }

    OnScreenListMenu {
        id: viewMenu
        objectName: "viewMenu"
        mainWindowPointer: view.mainWindowPointer
        titleText: view.titleText
        model: view.viewMenuModel
        onSelected: view.viewMenuSelected(index)
    }
}
