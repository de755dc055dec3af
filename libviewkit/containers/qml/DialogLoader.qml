import QtQuick 2.12

// Holds one dialog file; the dialog is loaded on its first opening.
Loader {
    id: dialogLoader
    property string fileName: ""
    property string dialogID: ""
    property Item mainWindowPointer: null
    property bool openWhenLoaded: false
    readonly property string dialogStatus: item ? item.status : "closed"
    anchors.fill: parent
    z: 82

    function open() {
        if (item) {
            item.open()
            return
        }
        openWhenLoaded = true
        source = fileName
    }

    function close() {
        if (item)
            item.close()
    }

    onLoaded: {
        item.mainWindowPointer = mainWindowPointer
        if (item.dialogID !== undefined)
            item.dialogID = dialogID
        if (openWhenLoaded) {
            openWhenLoaded = false
            item.open()
        }
    }
}
