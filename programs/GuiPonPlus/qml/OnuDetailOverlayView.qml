import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The ONU/ONT in detail: state, type, serial number and ONU-ID.
DataDetailOverlay {
    id: overlay
    objectName: "onuDetailOverlay"
    title: qsTr("ONU/ONT")
    header: qsTr("ONU/ONT")
    subHeader: qsTr("Data")

    function evalColor(invalid, evalEnabled, evaluation) {
        if (invalid)
            return StyleDefines.applicationTextMedium
        if (evalEnabled)
            return evaluation === resultcontainer.resultPass ? StyleDefines.applicationTextGreen : StyleDefines.applicationTextRed
        return StyleDefines.applicationText
    }

    function updateResults() {
        var invalid = resultcontainer.resultInvalid
        subHeader = resultcontainer.dataGponSigLow === "true" ? qsTr("Data | Signal too low")
                  : setupcontainer.guiShowOnuCaptAct ? qsTr("Data | Checking ONU/ONT...")
                  : resultcontainer.powDbmWlen1 === resultcontainer.resultUnderRange ? qsTr("Data | No ONU/ONT connected")
                  : resultcontainer.dataGponOnuActnType === "ONU_ACTN_TYPE_MULTIPLE" ? qsTr("Data | Multiple ONUs/ONTs detected")
                  : qsTr("Data")
        var stat = resultcontainer.dataGponOnuStat
        var alien = stat === "ONU_STATE_ALIEN_DEVICE"
        var type = resultcontainer.dataGponOnuType
        var serial = resultcontainer.dataGponPcbdOnuSerNumb
        var onuId = resultcontainer.dataGponPcbdOnuId
        rows = [
            { caption: qsTr("ONU State"), shown: setupcontainer.featDataGponOnuStatDetEnab,
              value: stat === invalid ? qsTr("N/A") : stat === "ONU_STATE_ACTIVATED" ? qsTr("Activated")
                   : stat === "ONU_STATE_DEACTIVATED" ? qsTr("Deactivated") : stat === "ONU_STATE_DISABLED" ? qsTr("Disabled")
                   : alien ? "Alien Device" : qsTr("Unknown"),
              color: alien && stat !== invalid ? StyleDefines.applicationTextRed
                     : evalColor(stat === invalid, setupcontainer.sensDataGponOnuStatEvalEnab, resultcontainer.dataGponOnuStatEval) },
            { caption: qsTr("ONU Type"), shown: setupcontainer.featDataGponOnuTypeDetEnab,
              value: type === invalid ? qsTr("N/A") : type === "ONU_TYPE_GPON" ? qsTr("G-PON") : qsTr("No G-PON"),
              color: evalColor(type === invalid, setupcontainer.sensDataGponOnuTypeEvalEnab, resultcontainer.dataGponOnuTypeEval) },
            { caption: qsTr("ONU Ser. Numb."), shown: setupcontainer.featDataGponOnuIdDetEnab, value: serial,
              color: evalColor(serial === invalid, false, "") },
            { caption: qsTr("ONU-ID"), shown: setupcontainer.featDataGponOnuIdDetEnab, value: onuId,
              color: evalColor(onuId === invalid, false, "") }
        ]
    }
}
