import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The dashboard of a workflow project: active project, active label list and the start button.
FocusScope {
    id: root
    property var adapter: typeof viewAdapter !== "undefined" ? viewAdapter : null
    // The main page's single-selection dialog.
    property var singleSelectionDialog: null
    readonly property var style: startButton.style

    function openSelection(dialogId, title, value, model) {
        if (singleSelectionDialog)
            singleSelectionDialog.open({ "dialogId": dialogId, "titleText": title, "value": value,
                                         "selectionModel": model })
    }

    component Selector: Rectangle {
        id: selector
        property string caption: ""
        property string value: ""
        signal clicked()
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 10
        height: 44
        color: "#e6e6e6"
        radius: 3
        Text {
            x: 40; y: 4
            text: selector.caption
            font.pixelSize: root.style.fontPixelSizeM
            color: root.style.secondaryTextColor
        }
        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 40
            anchors.rightMargin: 40
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            text: selector.value
            textFormat: Text.PlainText
            font.pixelSize: root.style.fontPixelSizeXL
            font.bold: true
            elide: Text.ElideMiddle
            color: root.style.primaryTextColor
        }
        Image {
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            source: root.style.iconPathNormal + "icon_item-down_36x36.png"
        }
        MouseArea { anchors.fill: parent; onClicked: selector.clicked() }
    }

    Selector {
        id: projectSelector
        objectName: "activeProjectSelector"
        anchors.top: parent.top
        anchors.topMargin: 10
        caption: qsTr("Active Project")
        value: root.adapter ? root.adapter.activeProjectName : ""
        onClicked: root.openSelection("PROJECT_SELECTION", qsTr("Activate project"), value,
                                      root.adapter ? root.adapter.projectSelectionModel : [])
    }
    Selector {
        id: labelListSelector
        objectName: "activeLabelListSelector"
        anchors.top: projectSelector.bottom
        anchors.topMargin: 10
        caption: qsTr("Active Label List")
        value: root.adapter ? root.adapter.activeLabelListName : ""
        onClicked: root.openSelection("LABEL_LIST_SELECTION", qsTr("Activate label list"), value,
                                      root.adapter ? root.adapter.labelListSelectionModel : [])
    }
    StartWorkflowButton {
        id: startButton
        objectName: "startWorkflowButton"
        anchors.top: labelListSelector.bottom
        anchors.topMargin: 30
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 10
        height: 44
        focus: true
        text: qsTr("Start Test")
        nextLabelText: root.adapter ? root.adapter.activeLabelName : ""
        onClicked: ApplicationWindow.pushPage("home.workflowlist", "qrc:/WorkflowListPage.qml")
    }
}
