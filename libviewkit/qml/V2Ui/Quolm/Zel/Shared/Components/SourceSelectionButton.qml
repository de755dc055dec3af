import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// A light-source button showing wavelength and level, engaged while the laser is on.
PushButton {
    id: root
    property string wavelength: ""
    property string level: ""
    text: wavelength + (level !== "" ? "  " + level : "")
}
