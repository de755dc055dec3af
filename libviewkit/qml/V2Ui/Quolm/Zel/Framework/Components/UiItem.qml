import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0

AbstractUiItem {
}
