import QtQuick 2.12

// Upstream power in detail.
PowDetailOverlayView {
    objectName: "powWlen1DetailOverlay"
    wavelength: 1
    readonly property bool xgsUpstream: setupcontainer.featXgsVaskEnab && setupcontainer.measModePonType === "XGS-PON"
    title: xgsUpstream ? qsTr("XGS-PON U/S") : qsTr("G-PON U/S")
    header: title
    subHeader: qsTr("1310nm | Optical Power")
}
