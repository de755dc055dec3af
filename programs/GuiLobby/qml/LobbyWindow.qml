import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The home window: the page stack with the main page at its bottom. When it is complete it
// starts the message screen and every application GUI, waits for the GUIs that are installed and
// then reports the end of the instrument start-up.
ZelApplicationWindow {
    id: lobbyWindow
    width: 320
    height: 240
    initialPageSource: "qrc:/MainPage.qml"

    property int retries: 0
    property alias measAppsReadyObeservationTimer: measAppsReadyObeservationTimer

    function areMeasAppsReady() {
        var ids = appmanager.getInstrumentAppIds()
        var text = ""
        var ready = true
        for (var i = 0; i < ids.length; ++i) {
            // A GUI that is not installed was not started: nobody waits for it.
            if (!appmanager.isAppInstalled(ids[i])) {
                text += ids[i] + " NOT INSTALLED ; "
                continue
            }
            var appReady = viewAdapter.isGuiReady(ids[i])
            text += ids[i] + " READY: " + (appReady ? "true" : "false") + " ; "
            ready = ready && appReady
        }
        console.log(text)
        return ready
    }

    function finishInstrumentStartup() {
        if (areMeasAppsReady())
            console.log("\nMeasurement applications are ready.")
        else
            console.log("\nTimed out, stop waiting for measurement apps!")
        console.log("\nStarting remote control applications...")
        appmanager.startRemoteUSB()
        appmanager.startRemoteEthernet()
        viewAdapter.notifyDeviceStartupCompleted()
        console.log("\nInstrument is up and running.")
    }

    Timer {
        id: measAppsReadyObeservationTimer
        interval: 5000
        repeat: true
        running: false
        onTriggered: {
            if (lobbyWindow.areMeasAppsReady() || lobbyWindow.retries >= 48) {
                lobbyWindow.finishInstrumentStartup()
                stop()
            } else {
                lobbyWindow.retries++
            }
        }
    }

    Connections {
        target: viewAdapter
        function onPowerOff() {
            console.log("\nShutting down applications...")
            appmanager.stopApps()
            viewAdapter.notifyDeviceReadyPowerOff()
            Qt.quit()
        }
    }

    // The home key brings the main page back.
    onHomeKeyReleased: popAllPages()

    Component.onCompleted: {
        console.log("\nStarting applications...")
        viewAdapter.notifyGuiReady("SYSTEM")
        appmanager.startBulletin()
        appmanager.startApps()
        console.log("Waiting for measurement applications becoming ready...")
        measAppsReadyObeservationTimer.start()
    }
}
