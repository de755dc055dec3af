import QtQuick 2.12

// The menu "Select laser source" of the loss and return-loss views: one row per laser; a tap
// selects or deselects that laser.
OnScreenListMenu {
    objectName: "laserSelectionMenu"
    name: "laserSelectionMenu"
    titleText: qsTr("Select laser source")
    selectionModel: setupcontainer.laserSelectionModel
    keepOpen: true
    function selectionClickedHandler(index, selectionName) {
        if (index === 0) setupcontainer.enableWlen1 = !setupcontainer.enableWlen1
        else if (index === 1) setupcontainer.enableWlen2 = !setupcontainer.enableWlen2
        else if (index === 2) setupcontainer.enableWlen3 = !setupcontainer.enableWlen3
        else if (index === 3) setupcontainer.enableWlen4 = !setupcontainer.enableWlen4
    }
}
