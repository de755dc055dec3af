import QtQuick 2.12

// Entry of the fiber id before storing: the text splits into a prefix and a trailing number
// (no trailing number: the whole text is the prefix and the number is 1); both go to the
// project, then the store dialog opens again.
InputDialog {
    id: fiberDialog
    titleText: qsTr("Fiber ID")
    type: "text"
    disableSymbols: false

    function split(entry) {
        var match = /^(.*?)(\d+)$/.exec(entry)
        if (match && match[1].length > 0)
            return [match[1], parseInt(match[2], 10)]
        return [entry, 1]
    }

    function open_() {
        inputText = setupcontainer.projectIdPrefix + setupcontainer.projectIdIndex
    }

    function ok_() {
        var parts = split(inputText)
        setupcontainer.projectIdPrefix = parts[0]
        setupcontainer.projectIdIndex = parts[1]
    }

    onClosed: {
        if (mainWindowPointer && setupcontainer.storageAvailable)
            mainWindowPointer.showSaveDataInput(false)
    }
}
