import QtQuick 2.12

// The power menu: its first entry powers the instrument off.
OnScreenListMenu {
    id: powerMenu
    titleText: qsTr("Power")
    name: "powerMenu"
    selectionModel: [powerOffEntry, cancelEntry]

    SelectionElement { id: powerOffEntry; selectionName: qsTr("Power off") }
    SelectionElement { id: cancelEntry; selectionName: qsTr("Cancel") }

    onSelected: {
        if (index === 0)
            actioncontainer.powerOff()
    }
}
