import QtQuick 2.12

// The power at wavelength `wavelength` (1 upstream, 2 downstream, 3 video or XGS-PON downstream)
// on its bar graph, judged against the thresholds in force.
BarGraphDetailOverlay {
    id: overlay
    property int wavelength: 1
    readonly property string n: String(wavelength)
    evalEnabled: setupcontainer["sensPowWlen" + n + "EvalEnab"]
    lowerThreshold: setupcontainer["sensThrsMngrPowThrsLowWlen" + n]
    upperThreshold: setupcontainer["sensThrsMngrPowThrsUppWlen" + n]
    minValue: String(setupcontainer["devDataPowValMinWlen" + n])
    maxValue: String(setupcontainer["devDataPowValMaxWlen" + n])
    function refresh() {
        value = resultcontainer["powDbmWlen" + n]
        lowerMargin = resultcontainer["powMrgnLowWlen" + n]
        upperMargin = resultcontainer["powMrgnUppWlen" + n]
    }
}
