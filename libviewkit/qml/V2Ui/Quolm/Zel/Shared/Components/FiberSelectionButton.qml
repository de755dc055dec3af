import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// A button that names a fiber, with an extra text. A checkable one is filled while checked and
// flat while not, so that the selection shows.
PushButton {
    property string fiber: ""
    property string extraText: ""
    text: fiber + (extraText !== "" ? " " + extraText : "")
    flat: checkable && !checked
}
