import QtQuick 2.12

// Downstream power in detail.
PowDetailOverlayView {
    objectName: "powWlen2DetailOverlay"
    wavelength: 2
    title: qsTr("G-PON D/S")
    header: title
    subHeader: qsTr("1490nm | Optical Power")
}
