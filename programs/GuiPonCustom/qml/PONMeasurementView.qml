import QtQuick 2.12
import "BuildDefines.js" as BuildDefines

// The measurement view: two or three wavelength rows (power in the mode and unit of the process,
// or its verdict in pass/fail mode), the descriptors of the active threshold set, and the menus
// that choose them.
MeasurementView {
    id: measView
    objectName: "ponMeasurementView"
    color: "black"

    readonly property string measMode: setupcontainer.measMode
    readonly property bool relative: measMode === "Relative"
    readonly property bool passFail: measMode === "PassFail"
    readonly property int wlenNumber: setupcontainer.wlenNumber
    readonly property string ponType: setupcontainer.thrsPonType
    readonly property string location: setupcontainer.thrsLocation
    readonly property string vendor: setupcontainer.thrsVendor

    button1Text: qsTr("PON\nType")
    button2Text: qsTr("Location")
    button3Text: qsTr("Vendor")
    button4Text: qsTr("More")
    button4Icon: "more-26.png"
    button6Text: ""
    moreMenuModel: setupcontainer.moreMenuSelectionModel
    moreMenuTitleText: qsTr("ROZidive Settings")

    onButton1Click: ponTypeMenu.open()
    onButton2Click: locationMenu.open()
    onButton3Click: vendorMenu.open()
    onButton4Click: openMoreMenu()

    function menuEntries(list) {
        var entries = []
        for (var i = 0; i < list.length; ++i)
            entries.push({ selectionName: list[i][0], buttonType: "enumEntry", value: list[i][1],
                           visible: list[i].length > 2 ? list[i][2] : true })
        return entries
    }

    function moreMenuSelectionClickedHandler(index, selectionName) {
        var subViews = [3, 0, 4]
        if (index < 0 || index >= subViews.length)
            return
        previousMenu = moreMenuView
        switchSubView(subViews[index])
    }

    // Results of the wavelengths shown; the third only on a three-wavelength head.
    function updateResults() {
        var count = Math.min(3, wlenNumber)
        for (var n = 1; n <= count; ++n)
            rowRepeater.itemAt(n - 1).powerCell.powerText = passFail ? resultcontainer["thrsEvalWlen" + n]
                                                       : resultcontainer["powerLevelWlen" + n]
        for (var m = 1; m <= count; ++m)
            rowRepeater.itemAt(m - 1).wavelengthCell.power = resultcontainer["powerLevelDbmWlen" + m]
    }

    // This view switches no measurement modes: Return and Enter do nothing.
    function keyPressed_(event) {
        return event.key === Qt.Key_Return || event.key === Qt.Key_Enter
    }

    Connections {
        target: setupcontainer
        function onMeasModeChanged() { measView.updateResults() }
        function onPowerUnitChanged() { measView.updateResults() }
    }

    Item {
        id: area
        anchors.fill: parent
        readonly property real rowHeight: measView.wlenNumber > 0 ? (height - 55 - 8) / measView.wlenNumber : 0

        Column {
            id: rows
            width: parent.width
            Repeater {
                id: rowRepeater
                model: 3
                Row {
                    id: wavelengthRow
                    objectName: "wavelengthRow" + (index + 1)
                    readonly property int wavelength: index + 1
                    property alias wavelengthCell: wavelengthLabel
                    property alias powerCell: powerLabel
                    visible: wavelength <= 2 || measView.wlenNumber === 3
                    height: visible ? area.rowHeight : 0
                    width: rows.width
                    WavelengthLabel {
                        id: wavelengthLabel
                        width: parent.width * 3 / 8
                        height: parent.height
                        locationText: BuildDefines.locationTexts[index]
                        wavelengthText: setupcontainer["wlen" + wavelengthRow.wavelength] + " " + "nm"
                        reference: setupcontainer["referenceWlen" + wavelengthRow.wavelength]
                        relative: measView.relative
                        passFail: measView.passFail
                    }
                    PowerLevelLabel {
                        id: powerLabel
                        objectName: "powerCell" + wavelengthRow.wavelength
                        width: parent.width * 5 / 8
                        height: parent.height
                        unitText: measView.passFail ? "" : setupcontainer["visiblePowerUnitWlen" + wavelengthRow.wavelength]
                    }
                }
            }
        }

        Grid {
            id: descriptors
            objectName: "descriptorGrid"
            anchors.top: rows.bottom
            anchors.topMargin: 1
            width: parent.width
            height: 55
            columns: 2
            ThrsSetupLabel { width: descriptors.width / 2; height: 55 / 2; label: qsTr("PON Type: "); value: measView.ponType }
            ThrsSetupLabel { width: descriptors.width / 2; height: 55 / 2; label: qsTr("Location: "); value: measView.location }
            ThrsSetupLabel {
                objectName: "vendorCell"
                width: descriptors.width / 2; height: 55 / 2
                label: qsTr("Vendor: ")
                value: measView.vendor === "Alcatel-Lucent" ? "Alcatel" : measView.vendor
            }
            ThrsSetupLabel { width: descriptors.width / 2; height: 55 / 2 }
        }
        Rectangle {
            anchors.top: descriptors.bottom
            width: parent.width
            height: 8
            color: "#E1E2E2"
        }
    }

    OnScreenListMenu {
        id: ponTypeMenu
        objectName: "ponTypeMenu"
        parent: measView
        mainWindowPointer: measView.mainWindowPointer
        titleText: qsTr("PON Type")
        selectionModel: measView.menuEntries(BuildDefines.ponTypes)
        selectedValue: measView.ponType
        function selectionClickedHandler(index, selectionName) { setupcontainer.thrsPonType = selectionModel[index].value }
    }
    OnScreenListMenu {
        id: locationMenu
        objectName: "locationMenu"
        parent: measView
        mainWindowPointer: measView.mainWindowPointer
        titleText: qsTr("Location")
        selectionModel: measView.menuEntries(BuildDefines.locations)
        selectedValue: measView.location
        function selectionClickedHandler(index, selectionName) { setupcontainer.thrsLocation = selectionModel[index].value }
    }
    OnScreenListMenu {
        id: vendorMenu
        objectName: "vendorMenu"
        parent: measView
        mainWindowPointer: measView.mainWindowPointer
        titleText: qsTr("ONT Vendor")
        selectionModel: measView.menuEntries(BuildDefines.vendors(measView.ponType, measView.location))
        selectedValue: measView.vendor
        function selectionClickedHandler(index, selectionName) { setupcontainer.thrsVendor = selectionModel[index].value }
    }
}
