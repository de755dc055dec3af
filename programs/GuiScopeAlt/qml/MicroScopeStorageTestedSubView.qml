import QtQuick 2.12

// A stored tested inspection of the chosen results: the stored viewer with the verdict of the
// stored result (frame colour and table of zones) and the inspection overlay.
MicroScopeStorageFrozenSubView {
    id: storedTestedView
    objectName: "microScopeStorageTestedSubView"
    tested: true
    overlayShow: setupcontainer.overlayShow
    property alias inspectionTable: table

    button1Text: qsTr("Prev")
    button2Text: qsTr("Overlay")
    button3Text: qsTr("Next")
    button4Text: qsTr("Mag.")
    onButton1Click: moveBy(-1)
    onButton2Click: stepOverlay()
    onButton3Click: moveBy(1)
    onButton4Click: toggleMagnification()

    Component.onCompleted: frame.border.color = "black"
    onOverlayShowChanged: updatePicture()

    // Off, rings, rings and table, off.
    function stepOverlay() {
        var table = setupcontainer.inspTableShow, overlay = setupcontainer.overlayShow
        if (!table && !overlay) {
            setupcontainer.overlayShow = true
        } else if (!table && overlay) {
            setupcontainer.inspTableShow = true
        } else {
            setupcontainer.inspTableShow = false
            setupcontainer.overlayShow = false
        }
    }

    // The row of the shown result; a result no longer in the list (deleted meanwhile) shows
    // no verdict.
    function showVerdict(index) {
        var positions = setupcontainer.selectedMeasurementModelIndexes
        var rows = setupcontainer.storageModel
        var at = index < positions.length ? Number(positions[index]) : -1
        var row = at >= 0 && at < rows.length ? rows[at] : null
        var pass = row !== null && row.passStat === "PASS"
        frame.border.color = row === null ? "black" : pass ? "green" : "red"
        table.summaryOk = pass
        table.zones = row !== null ? row.zones : 0
        table.zoneAOk = row !== null && row.zoneA
        table.zoneBOk = row !== null && row.zoneB
        table.zoneCOk = row !== null && row.zoneC
        table.zoneDOk = row !== null && row.zoneD
        table.zoneEOk = row !== null && row.zoneE
        table.zoneFOk = row !== null && row.zoneF
        table.unjudgedZones = row !== null ? row.unjudgedZones : ""
    }

    ZoneVerdictTable {
        id: table
        parent: storedTestedView.imageArea
        zones: 6
        opacity: setupcontainer.inspTableShow ? 1 : 0
    }
}
