import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The laser source's window: the page stack with the main page at its bottom.
ZelApplicationWindow {
    id: emitterWindow
    width: 320
    height: 240
    updateResultsInterval: 1000
    initialPageSource: "qrc:/MainPage.qml"
}
