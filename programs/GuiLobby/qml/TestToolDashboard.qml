import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The application tiles: one per application of the instrument, in configuration order.
FocusScope {
    id: dashboard
    property alias grid: grid

    GridViewControl {
        id: grid
        objectName: "applicationGrid"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 12
        cellWidth: 90
        cellHeight: 100
        focus: true
        model: appmanager.getInstrumentAppIds()

        delegate: HomeScreenButton {
            id: tile
            property string appId: modelData
            objectName: "tile_" + appId
            iconFile: "icon_" + appId.toLowerCase() + "-app_52x52.png"
            focus: GridView.isCurrentItem
            // An application whose GUI program is not installed never becomes ready: its tile
            // shows as not available at once, without the loading spinner. One that was not ready
            // when the home window stopped waiting says so instead of spinning.
            readonly property bool installed: appmanager.isAppInstalled(appId)
            readonly property var startupWindow: ApplicationWindow.window
            property bool notReady: false
            function refresh() {
                var ready = installed && viewAdapter.isGuiReady(appId)
                notReady = installed && !ready && !!startupWindow && startupWindow.readyWaitTimedOut === true
                isDisabled = !ready
                isLoading = installed && !ready && !notReady
                text = notReady ? qsTr("Not ready") : viewAdapter.getAppName(appId)
            }
            Component.onCompleted: refresh()
            Connections {
                target: viewAdapter
                function onRunningAppIdsChanged() { tile.refresh() }
            }
            onStartupWindowChanged: refresh()
            Connections {
                target: tile.startupWindow
                ignoreUnknownSignals: true
                function onReadyWaitTimedOutChanged() { tile.refresh() }
            }
            onClicked: viewAdapter.setVisibleAppId(appId)
        }
    }
}
