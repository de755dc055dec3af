import QtQuick 2.12

// Power at the third wavelength (RF video, or XGS-PON downstream) in detail.
PowDetailOverlayView {
    objectName: "powWlen3DetailOverlay"
    wavelength: 3
    title: setupcontainer.featXgsVaskEnab ? qsTr("XGS-PON D/S") : qsTr("RF Video")
    header: title
    subHeader: setupcontainer.wlen3 + " nm | " + qsTr("Optical Power")
}
