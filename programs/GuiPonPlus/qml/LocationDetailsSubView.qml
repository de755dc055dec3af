import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Sub-view placeholder: the title over the application background until its content is built.
SubView {
    objectName: "LocationDetailsSubView"
    color: StyleDefines.applicationBackground
    titleText: "Fullspan" + GlobalDefines.statusBarSeparatorString + qsTr("Location Details")
    button1Text: ""
}
