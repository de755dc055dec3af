import QtQuick 2.12

// Entry of the fiber id before storing: the text splits into a prefix and the digits of its
// trailing number, kept as typed (no trailing number: the whole text is the prefix and the number
// is 1); both go to the project, then the store dialog opens again.
InputDialog {
    id: fiberDialog
    titleText: qsTr("Fiber ID")
    type: "text"
    disableSymbols: false

    function split(entry) {
        return setupcontainer.splitFiberId(entry)
    }

    function open_() {
        inputText = setupcontainer.projectIdPrefix + setupcontainer.projectIdNumber
    }

    function ok_() {
        var parts = split(inputText)
        setupcontainer.projectIdPrefix = parts[0]
        setupcontainer.projectIdNumber = parts[1]
    }

    onClosed: {
        if (mainWindowPointer && setupcontainer.storageAvailable)
            mainWindowPointer.showSaveDataInput(false)
    }
}
