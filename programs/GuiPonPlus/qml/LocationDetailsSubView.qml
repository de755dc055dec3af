import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Details of the location under edit. No control opens it (the location list's "View Details" is
// always disabled); when the location under edit changes while it shows, it goes back to the list.
SubView {
    id: detailsView
    objectName: "locationDetailsView"
    color: StyleDefines.applicationBackground
    titleText: "Fullspan" + GlobalDefines.statusBarSeparatorString + qsTr("Location Details")
    button1Text: ""

    Connections {
        target: setupcontainer
        function onEditorThresholdSetLocationNameChanged() {
            if (detailsView.visible)
                detailsView.switchSubView(4)
        }
    }
}
