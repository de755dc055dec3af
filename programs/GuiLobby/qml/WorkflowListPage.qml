import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The labels of the active label list with their tests; a test starts its application.
Page {
    id: root
    objectName: "workflowListPage"
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    readonly property var rows: adapter ? adapter.workflowListModel : []
    readonly property int count: rows ? rows.length : 0
    titleText: adapter ? adapter.activeProjectName + " > " + adapter.activeLabelListName : ""
    titleIconFile: "icon_folder_15x15.png"
    defaultFocusItem: list

    CompletionBar {
        id: bar
        objectName: "completionBar"
        y: 2
        height: 4
        width: parent.width
        passedIndicatorColor: root.style.colorGreenMedium
        failedIndicatorColor: root.style.colorRedMedium
        incompleteIndicatorColor: root.style.colorGreyMedium
        percentagePassed: root.adapter ? root.adapter.workflowListPercentageLabelsPassed : 0
        percentageFailed: root.adapter ? root.adapter.workflowListPercentageLabelsFailed : 0
    }
    ListViewControl {
        id: list
        objectName: "workflowList"
        // The row that shows its tests, -1 for none.
        property int expandedItemIndex: -1
        anchors.top: bar.bottom
        anchors.topMargin: 2
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.count > 0
        focus: true
        snapMode: ListView.SnapToItem
        pressDelay: 50
        model: root.rows
        delegate: WorkflowListDelegate { adapter: root.adapter }
        onModelChanged: expandedItemIndex = -1
    }
    EmptyStateIndicator {
        anchors.fill: parent
        visible: root.count === 0
        iconFile: "icon_labels_24x24.png"
        messageText: "No Labels"
        descriptionText: "Please add labels to this label list first."
    }
}
