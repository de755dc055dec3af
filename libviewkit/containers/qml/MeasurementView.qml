import QtQuick 2.12

// A view whose results are updated every resultTimerInterval while it is in sight (or always,
// with forceUpdate).
View {
    id: measurementView
    property int resultTimerInterval: 500
    property bool resultTimerRunning: true
    property bool forceUpdate: false

    // Reads the results; a view overrides it.
    function updateResults() {}

    onInSightChanged: {
        if (inSight) {
            statusBar.update()
            updateResults()
        }
    }

    Timer {
        interval: measurementView.resultTimerInterval
        repeat: true
        running: (measurementView.resultTimerRunning && measurementView.inSight) || measurementView.forceUpdate
        onTriggered: measurementView.updateResults()
    }
}
