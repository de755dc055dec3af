import QtQuick 2.12

// The result tiles of the loss and return-loss views: one per laser, laid out for the number of
// lasers (one fills the area, two share it in rows, three and four in a two-by-two grid). A tap
// on a tile selects or deselects its laser.
Item {
    id: results
    readonly property int wlenCount: setupcontainer.wlenNumber
    readonly property real halfW: width / 2
    readonly property real halfH: height / 2

    // The tiles show the result in dB, or the pass/fail verdict in "PassFail" mode.
    function updateResults() {
        var labels = [label1, label2, label3, label4]
        for (var n = 1; n <= 4; ++n) {
            if (setupcontainer.measMode !== "PassFail")
                labels[n - 1].powerLevel = resultcontainer["powerLevelDbWlen" + n] + " dB"
            else
                labels[n - 1].powerLevel = resultcontainer["thrsEvalWlen" + n]
        }
    }

    LaserLabel {
        id: label1; objectName: "laserLabel1"
        visible: results.wlenCount > 0
        width: results.wlenCount <= 2 ? results.width : results.halfW
        height: results.wlenCount === 1 ? results.height : results.halfH
        boxLeft: true
        wavelength: setupcontainer.wlen1 + " nm"
        checked: setupcontainer.enableWlen1
        onClicked: setupcontainer.enableWlen1 = !setupcontainer.enableWlen1
    }
    LaserLabel {
        id: label2; objectName: "laserLabel2"
        visible: results.wlenCount > 1
        x: results.wlenCount === 2 ? 0 : results.halfW
        y: results.wlenCount === 2 ? results.halfH : 0
        width: results.wlenCount === 2 ? results.width : results.halfW
        height: results.halfH
        wavelength: setupcontainer.wlen2 + " nm"
        checked: setupcontainer.enableWlen2
        onClicked: setupcontainer.enableWlen2 = !setupcontainer.enableWlen2
    }
    LaserLabel {
        id: label3; objectName: "laserLabel3"
        visible: results.wlenCount > 2
        y: results.halfH
        width: results.wlenCount === 3 ? results.width : results.halfW
        height: results.halfH
        boxLeft: true
        wavelength: setupcontainer.wlen3 + " nm"
        checked: setupcontainer.enableWlen3
        onClicked: setupcontainer.enableWlen3 = !setupcontainer.enableWlen3
    }
    LaserLabel {
        id: label4; objectName: "laserLabel4"
        visible: results.wlenCount > 3
        x: results.halfW
        y: results.halfH
        width: results.halfW
        height: results.halfH
        wavelength: setupcontainer.wlen4 + " nm"
        checked: setupcontainer.enableWlen4
        onClicked: setupcontainer.enableWlen4 = !setupcontainer.enableWlen4
    }
}
