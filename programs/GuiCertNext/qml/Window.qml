import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The Tier 1 test's window: results refreshed every 500 ms, the main page at the bottom of the stack.
ZelApplicationWindow {
    id: mainWindow
    width: 320
    height: 240
    updateResultsInterval: 500
    initialPageSource: "qrc:/Qml/MainPage.qml"
}
