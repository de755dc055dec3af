import QtQuick 2.12

// The ODN insertion loss in detail; its reference is the OLT's transmit level.
BarGraphDetailOverlay {
    id: overlay
    objectName: "ilWlen2DetailOverlay"
    title: qsTr("ODN Loss")
    header: setupcontainer.featXgsVaskEnab ? qsTr("ODN Loss") + " " + setupcontainer.wlen2 + " " + qsTr("nm") : qsTr("ODN Loss")
    subHeader: "OLT > " + setupcontainer.sensThrsLctn
    passFailMode: "loss_pass_fail"
    plainMode: "loss"
    evalEnabled: setupcontainer.sensIlWlen2EvalEnab
    lowerThreshold: setupcontainer.sensThrsMngrIlThrsLowWlen2
    upperThreshold: setupcontainer.sensThrsMngrIlThrsUppWlen2
    minValue: String(setupcontainer.devDataPowLossValMinWlen2)
    maxValue: String(setupcontainer.devDataPowLossValMaxWlen2)
    minValueText: qsTr("Min. insertion loss")
    maxValueText: qsTr("Max. insertion loss")
    messageText: evalEnabled && thresholdMissing ? qsTr("Reference level and thresholds <b>not</b> available!")
                                                 : qsTr("Reference level <b>not</b> available!")
    // Visible until the first refresh decides.
    messageShown: true
    function refresh() {
        value = resultcontainer.ilWlen2
        lowerMargin = resultcontainer.ilMrgnLowWlen2
        upperMargin = resultcontainer.ilMrgnUppWlen2
        messageShown = resultcontainer.dataGponPcbdTol === resultcontainer.resultInvalid || (evalEnabled && thresholdMissing)
    }
}
