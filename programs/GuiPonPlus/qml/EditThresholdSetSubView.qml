import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The threshold-editing sub-view: only the status bar over the application background.
SubView {
    objectName: "editThresholdSetSubView"
    color: StyleDefines.applicationBackground
    titleText: qsTr("Fullspan") + qsTr(" : Edit Thresholds")
    button1Text: ""
}
