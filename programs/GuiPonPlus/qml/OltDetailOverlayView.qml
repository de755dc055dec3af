import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The OLT in detail: type, PON-ID, transmit level and type, detected ODN class.
DataDetailOverlay {
    id: overlay
    objectName: "oltDetailOverlay"
    title: qsTr("OLT")
    header: qsTr("OLT")
    subHeader: qsTr("Data")

    function plainColor(invalid) {
        return invalid ? StyleDefines.applicationTextMedium : StyleDefines.applicationText
    }

    function updateResults() {
        var invalid = resultcontainer.resultInvalid
        subHeader = resultcontainer.dataGponSigLow === "true" ? qsTr("Data | Signal too low") : qsTr("Data")
        var type = resultcontainer.dataGponOltType
        var ponId = resultcontainer.dataGponPcbdPonId
        var tol = resultcontainer.dataGponPcbdTol
        var tolType = resultcontainer.dataGponPcbdTolType
        var odn = resultcontainer.dataGponPcbdOdnClas
        var typeColor = type === invalid ? StyleDefines.applicationTextMedium
                      : !setupcontainer.sensDataGponOltTypeEvalEnab ? StyleDefines.applicationText
                      : resultcontainer.dataGponOltTypeEval === resultcontainer.resultPass ? StyleDefines.applicationTextGreen
                      : StyleDefines.applicationTextRed
        rows = [
            { caption: qsTr("OLT Type"), shown: setupcontainer.featDataGponOltTypeDetEnab,
              value: type === invalid ? qsTr("N/A") : type === "OLT_TYPE_GPON" ? qsTr("G-PON") : qsTr("No G-PON"), color: typeColor },
            { caption: qsTr("PON-ID"), shown: setupcontainer.featDataGponOltIdDetEnab, value: ponId, color: plainColor(ponId === invalid) },
            { caption: qsTr("Tx Opt. Level"), shown: setupcontainer.featDataGponOltTolDetEnab, value: tol,
              unit: tol === invalid ? "" : qsTr("dBm"), color: plainColor(tol === invalid) },
            { caption: qsTr("Tx Type"), shown: setupcontainer.featDataGponOltTolDetEnab,
              value: tolType === invalid ? qsTr("N/A") : tolType === "TOL_TYPE_OLT" ? qsTr("OLT") : qsTr("Reach Extender"),
              color: plainColor(tolType === invalid) },
            { caption: qsTr("ODN Class (det.)"), shown: setupcontainer.featDataGponOltOdnClasDetEnab, value: odn,
              color: plainColor(odn === invalid) }
        ]
    }
}
