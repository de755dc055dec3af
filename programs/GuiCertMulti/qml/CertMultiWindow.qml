import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The MPO Tier 1 receiver's window: results refreshed every second, the main page at the bottom of the stack.
ZelApplicationWindow {
    id: mainWindow
    width: 320
    height: 240
    updateResultsInterval: 1000
    initialPageSource: "qrc:/Qml/MainPage.qml"
}
