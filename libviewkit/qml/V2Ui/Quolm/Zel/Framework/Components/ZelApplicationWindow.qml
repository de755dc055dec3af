import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import "../../../../GlobalDefines.js" as GlobalDefines

// The root window of every V2 GUI.
ApplicationWindow {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    property var raiser: typeof xservercommunication !== "undefined" ? xservercommunication : null
    readonly property string currentPageId: currentPage ? currentPage.pageId : ""

    isVisibleApp: adapter ? adapter.currentVisibleAppId === adapter.appId : true
    background: Rectangle { color: root.style.applicationBackgroundColor }
    statusBar: StatusBar { }
    notificationPopup: NotificationPopup {
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.top: parent ? parent.top : undefined
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 30
        canDismiss: true
        dismissIconFile: "icon_fail_16x16.png"
    }

    function notifyStoringImpossible() {
        notificationPopup.show(qsTr("Saving results is not possible."), root.style.colorBlueMedium, 2000)
    }

    Connections {
        target: root.adapter
        ignoreUnknownSignals: true
        function onCurrentVisibleAppIdChanged() {
            if (root.adapter.currentVisibleAppId === root.adapter.appId) {
                if (root.raiser)
                    root.raiser.raiseWindow()
                if (root.currentPage)
                    root.currentPage.forceActiveFocus()
            } else {
                if (root.raiser)
                    root.raiser.lowerWindow()
                // Menus do not stay open behind another application (the home key, another
                // tile): the application comes back on its page.
                if (root.currentPage && root.currentPage.menu && root.currentPage.isMenuOpen)
                    root.currentPage.menu.close()
                if (root.currentPageId === "powermenu")
                    root.popPage("powermenu")
            }
            if (root.currentPageId === "screenshot")
                root.popPage("screenshot")
        }
        function onCanStoreTestResultsChanged() {
            if (root.currentPageId === "saveresult" && !root.adapter.canStoreTestResults) {
                root.popPage("saveresult")
                root.notifyStoringImpossible()
            }
        }
    }

    onBackKeyReleased: {
        if (adapter && adapter.activeProjectType === "WORKFLOW" && pageCount === 1)
            adapter.setVisibleAppId(GlobalDefines.APP_ID_SYSTEM)
        if (pageCount > 1 && currentPage && !currentPage.isDialogOpen && !currentPage.isMenuOpen)
            popPage(currentPage.pageId)
    }
    onHomeKeyReleased: if (adapter) adapter.setVisibleAppId(GlobalDefines.APP_ID_SYSTEM)
    onPowerKeyPressed: {
        if (isVisibleApp)
            pushPage("powermenu", "qrc:/V2Ui/Quolm/Zel/Shared/Components/PowerMenuPage.qml")
    }
    onScreenshotKeyPressed: {
        if (isVisibleApp && currentPageId !== "screenshot" && adapter) {
            adapter.takeScreenshot()
            pushPage("screenshot", "qrc:/V2Ui/Quolm/Zel/Framework/Components/ScreenshotPage.qml")
        }
    }
    onStoreKeyReleased: {
        if (!adapter || currentPageId === "saveresult" || adapter.isStoringTestResults)
            return
        // a store the process refused leaves nothing to save: no save page for it
        if (adapter.canStoreTestResults && adapter.store() !== false) {
            pushPage("saveresult", "qrc:/V2Ui/Quolm/Zel/Shared/Components/SaveTestResultPage.qml")
        } else {
            notifyStoringImpossible()
        }
    }
    onWorkflowKeyReleased: {
        if (!adapter)
            return
        var visible = adapter.currentVisibleAppId
        if (visible === GlobalDefines.APP_ID_ZOV)
            adapter.setVisibleAppId(GlobalDefines.APP_ID_RAZEDU)
        else if (visible === GlobalDefines.APP_ID_RAZEDU)
            adapter.setVisibleAppId(adapter.previousMeasurementAppId)
        else
            adapter.setVisibleAppId(adapter.isGuiReady(GlobalDefines.APP_ID_ZOV) ? GlobalDefines.APP_ID_ZOV : GlobalDefines.APP_ID_RAZEDU)
    }
}
