import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The home window: the page stack with the main page at its bottom. When it is complete it
// starts the message screen and every application GUI, waits for the GUIs that are installed and
// then reports the end of the instrument start-up. An application that is not ready when the
// wait gives up (on the tick after readyWaitLimit ticks not all ready, about 245 s: four minutes
// and the last look) does not hold up the others: the start-up ends without it, the wait is
// logged and its tile says "Not ready" until its GUI reports ready after all.
ZelApplicationWindow {
    id: lobbyWindow
    width: 320
    height: 240
    initialPageSource: "qrc:/MainPage.qml"

    property int retries: 0
    property int readyWaitLimit: 48
    // Set when the start-up ended with applications not ready.
    property bool readyWaitTimedOut: false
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
        else {
            console.log("\nTimed out, stop waiting for measurement apps!")
            var ids = appmanager.getInstrumentAppIds()
            for (var i = 0; i < ids.length; ++i)
                if (appmanager.isAppInstalled(ids[i]) && !viewAdapter.isGuiReady(ids[i]))
                    console.warn("Application " + ids[i] + " did not become ready within "
                                 + (measAppsReadyObeservationTimer.interval * (readyWaitLimit + 1) / 1000)
                                 + " s: the instrument starts without it")
            readyWaitTimedOut = true
        }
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
            if (lobbyWindow.areMeasAppsReady() || lobbyWindow.retries >= lobbyWindow.readyWaitLimit) {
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
