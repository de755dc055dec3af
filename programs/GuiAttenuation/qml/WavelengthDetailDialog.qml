import QtQuick 2.12

// Detail of the stored results chosen in the table of the loss and return-loss GUIs: one line
// per title, the title followed by the row property of the same position; Previous and Next
// page through the chosen rows. Empty when nothing is chosen or the row is gone.
WattageMeasDataDialog {
    id: detail
    objectName: "measDataDialog"
    property var lineTitles: []
    property var lineProperties: []
    readonly property var row: {
        var rows = setupcontainer.storageModel
        if (selectedMeasurementModelIndexes.length === 0 || index >= selectedMeasurementModelIndexes.length)
            return null
        var at = selectedMeasurementModelIndexes[index]
        return at >= 0 && at < rows.length ? rows[at] : null
    }
    readonly property string detailText: {
        if (!row)
            return ""
        var lines = []
        for (var i = 0; i < lineTitles.length; ++i)
            lines.push(lineTitles[i] + row[lineProperties[i]])
        return lines.join("\n")
    }
    fiberIDText: detailText
}
