import QtQuick 2.12

// Holds one view or subview file of the program. load() shows the main window's loading panel
// and sets the source a millisecond later, so that the panel is drawn first.
Loader {
    id: viewLoader
    property string fileName: ""
    property bool allowUnload: false
    property Item mainWindowPointer: parent ? parent.parent : null
    anchors.fill: parent
    visible: false
    asynchronous: false

    function load() {
        if (mainWindowPointer)
            mainWindowPointer.viewLoading()
        loadTimer.start()
    }

    function unload() {
        source = ""
        actioncontainer.freeMemory()
    }

    Timer {
        id: loadTimer
        interval: 1
        onTriggered: viewLoader.source = viewLoader.fileName
    }

    onLoaded: {
        item.mainWindowPointer = mainWindowPointer
        if (mainWindowPointer)
            mainWindowPointer.viewLoaded(viewLoader)
    }
}
