import QtQuick 2.12

// The tested view of the microscope (operating mode Test): the frozen view with the test's
// verdict: a green or red frame, the inspection overlay and the table of zones, or the error
// dialog when the fiber was not found.
MicroScopeFrozenView {
    id: testedView
    objectName: "microScopeTestedView"
    tested: true
    busy: setupcontainer.imgTestBusy
    overlayShow: setupcontainer.overlayShow
    busyText: qsTr("Running Test") + "..." + " \n" + qsTr("Profile: ") + setupcontainer.profileName
    property alias inspectionTable: table

    button2Text: qsTr("Overlay")
    // The word does not fit a sixth of the panel at the smallest size: split over two lines.
    button3Text: qsTr("Magni-\nfication")
    onButton2Click: stepOverlay()
    onButton3Click: toggleMagnification()

    Component.onCompleted: frame.border.color = "black"

    onOverlayShowChanged: updatePicture()
    onBusyChanged: showTestResult()
    function showCaptureResult() { showTestResult() }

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

    function showTestResult() {
        if (busy) {
            frame.border.color = "transparent"
            return
        }
        // A test that ended out of the Test mode (dropped, its process gone) has no result.
        if (setupcontainer.operMode !== "Test")
            return
        // No verdict without a profile to judge by: the dialog names the missing profile, and
        // the table behind it shows no verdict.
        if (setupcontainer.inspError || setupcontainer.profileName === "") {
            testErrorDialog.open()
            table.judged = false
            table.summaryOk = false
            table.zones = 0
            table.unjudgedZones = ""
            return
        }
        var pass = resultcontainer.inspPass
        table.judged = true
        frame.border.color = pass ? "green" : "red"
        table.summaryOk = pass
        table.zones = resultcontainer.zonesNumber
        table.zoneAOk = resultcontainer.inspPassZA
        table.zoneBOk = resultcontainer.inspPassZB
        table.zoneCOk = resultcontainer.inspPassZC
        table.zoneDOk = resultcontainer.inspPassZD
        table.zoneEOk = resultcontainer.inspPassZE
        table.zoneFOk = resultcontainer.inspPassZF
        table.unjudgedZones = resultcontainer.unjudgedZones
    }

    ZoneVerdictTable {
        id: table
        parent: testedView.imageArea
        zones: 6
        opacity: setupcontainer.inspTableShow && !setupcontainer.imgTestBusy ? 1 : 0
    }

    InfoDialog {
        id: testErrorDialog
        objectName: "testErrorDialog"
        parent: testedView
        mainWindowPointer: testedView.mainWindowPointer
        // Without a profile, or with one that did not load, there is nothing to judge the face by;
        // a face too blurred for the profile is not judged: that is the cause to name.
        infoText: qsTr("Test Error:") + "\n"
                  + (setupcontainer.profileName === ""
                     ? qsTr("No inspection profile is chosen.") + "\n" + qsTr("Please choose one in the Profile menu.")
                     : setupcontainer.inspErrorCode === "PASS_FAIL_NOT_SUPPORTED"
                       ? qsTr("The profile could not be loaded.") + "\n" + qsTr("Please choose one in the Profile menu.")
                       : setupcontainer.inspErrorCode === "FOCUS_TOO_LOW"
                         ? qsTr("The end face is out of focus.") + "\n" + qsTr("Please focus the probe and test again.")
                         : qsTr("Unable to locate the fiber.") + "\n" + qsTr("Please make sure fiber is inserted and in focus."))
        property string operMode: setupcontainer.operMode
        onOperModeChanged: if (status === "open" && operMode !== "Test") close()
        onClosed: setupcontainer.operMode = "Live"
    }
}
