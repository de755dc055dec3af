import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
import Quolm.Zel.Framework.Components.Base 1.0
import "WorkflowIcons.js" as WorkflowIcons
import "LobbyText.js" as LobbyText

// One label of the workflow list; unfolded it shows one cell per test, and a test cell starts
// the test's application.
AbstractItemDelegate {
    id: root
    property var adapter: null
    readonly property var listView: ListView.view
    readonly property var rowItem: typeof modelData === "object" ? modelData : null
    readonly property var fields: rowItem ? rowItem.data : null
    readonly property string labelName: fields ? String(fields.name) : ""
    readonly property int rowIndex: index
    property bool unfolded: false
    readonly property bool unfoldingDone: unfolded && height === 89
    readonly property var testRow: testLoader.item

    width: listView ? listView.width : 0
    height: unfolded ? 89 : 44
    isHighlighted: ListView.isCurrentItem
    Behavior on height { NumberAnimation { duration: 200 } }

    onUnfoldingDoneChanged: {
        if (unfoldingDone && listView && rowIndex === listView.count - 1)
            listView.positionViewAtEnd()
    }

    function setUnfolded(on) {
        if (on) {
            unfolded = true
            if (listView)
                listView.expandedItemIndex = rowIndex
        } else {
            unfolded = false
            if (listView && listView.expandedItemIndex === rowIndex) {
                listView.expandedItemIndex = -1
                root.forceActiveFocus()
            }
        }
    }
    function toggleUnfolded() { if (!isDisabled) setUnfolded(!unfolded) }

    // The application that runs a test: the source side of the MPO Tier 1 set, when it runs,
    // takes the tests of the receiving side.
    function targetAppId(appId) {
        if (adapter && appId === "REVO1MFR" && adapter.runningAppIds.indexOf("REVO1MFS") >= 0)
            return "REVO1MFS"
        return appId
    }
    function startTest(entry) {
        if (!adapter)
            return
        adapter.activeLabelName = labelName
        var target = targetAppId(entry.appId)
        if (target === "REVO1MFS") {
            adapter.activeTestId = entry.testId
            adapter.setVisibleAppId(target)
        } else if (adapter.loadActiveTestConfiguration(target)) {
            adapter.activeTestId = entry.testId
            adapter.setVisibleAppId(target)
        } else if (ApplicationWindow.notificationPopup) {
            // the application's own reason, when it gives one
            var reason = adapter.testConfigurationRefusal(target)
            ApplicationWindow.notificationPopup.show(qsTr("Test configuration not valid.")
                                                     + (reason ? "<br>" + LobbyText.escaped(reason) : ""), "#ff0000", 3000)
        }
    }

    Connections {
        target: root.listView
        function onExpandedItemIndexChanged() {
            if (root.unfolded && root.listView.expandedItemIndex !== root.rowIndex)
                root.unfolded = false
        }
    }

    onClicked: toggleUnfolded()

    Keys.onPressed: {
        if (unfolded && (event.key === Qt.Key_Up || event.key === Qt.Key_Down))
            event.accepted = true
    }
    Keys.onReleased: {
        if (!unfolded)
            return
        var inTests = testRow !== null && testRow.activeFocus
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            event.accepted = true
            setUnfolded(false)
        } else if (event.key === Qt.Key_Down) {
            event.accepted = true
            if (inTests)
                setUnfolded(false)
            else if (testRow)
                testRow.forceActiveFocus()
        } else if (event.key === Qt.Key_Up) {
            event.accepted = true
            if (inTests)
                root.forceActiveFocus()
            else
                setUnfolded(false)
        }
    }

    background: Rectangle {
        readonly property bool testsFocused: root.testRow !== null && root.testRow.activeFocus
        color: (root.isHighlighted && !root.unfolded) || (root.unfolded && testsFocused)
               ? root.style.backgroundColorHighlighted
               : root.isHighlighted && root.unfolded ? root.style.colorGreyLight : root.style.backgroundColor
    }

    Image {
        id: stateIcon
        objectName: "rowStateIcon"
        x: 12; y: 14
        width: 16; height: 16
        source: root.fields ? WorkflowIcons.stateIcon(root.style, Number(root.fields.testCompletion),
                                                      String(root.fields.testResult), "16x16",
                                                      root.isDisabled ? root.style.iconPathDisabled
                                                      : root.isHighlighted ? root.style.iconPathHighlighted
                                                      : root.style.iconPathGreyMedium) : ""
    }
    Text {
        objectName: "labelName"
        anchors.left: stateIcon.right
        anchors.leftMargin: 12
        anchors.right: caret.left
        y: 12
        text: root.labelName
        textFormat: Text.PlainText
        font.pixelSize: 14
        elide: Text.ElideMiddle
        color: root.isDisabled ? root.style.primaryTextColorDisabled
             : root.isHighlighted ? root.style.primaryTextColorHighlighted : root.style.primaryTextColor
    }
    Image {
        id: caret
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 4
        source: root.style.iconPathNormal + (root.unfolded ? "icon_caret-up_36x36.png" : "icon_caret-down_36x36.png")
    }
    MouseArea {
        // The folded part: a click on another row makes it current, on the current row toggles it.
        width: parent.width
        height: 44
        onClicked: {
            if (root.isDisabled)
                return
            if (root.isHighlighted) {
                root.toggleUnfolded()
            } else if (root.listView) {
                root.listView.currentIndex = root.rowIndex
                root.listView.expandedItemIndex = -1
            }
        }
    }
    Rectangle {
        visible: root.unfolded
        width: parent.width; height: 1
        color: root.style.colorGreyLight
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width; height: 1
        color: root.style.colorGreyLight
    }

    Loader {
        id: testLoader
        y: 44
        width: parent.width
        height: 45
        active: root.unfolded
        sourceComponent: testRowComponent
        onLoaded: item.forceActiveFocus()
    }
    Component {
        id: testRowComponent
        ListView {
            id: tests
            objectName: "testRow"
            orientation: ListView.Horizontal
            clip: true
            focus: true
            model: root.fields ? root.fields.tests : []
            Connections {
                target: root.rowItem
                function onDataChanged() { tests.model = root.fields ? root.fields.tests : [] }
            }
            delegate: AbstractButton {
                id: cell
                objectName: "testCell_" + index
                readonly property var entry: modelData
                readonly property bool isCurrent: ListView.isCurrentItem
                width: 90
                height: 44
                isDisabled: true
                function refresh() {
                    isDisabled = !(root.adapter && root.adapter.isGuiReady(root.targetAppId(entry.appId)))
                }
                Component.onCompleted: refresh()
                Connections {
                    target: root.adapter
                    ignoreUnknownSignals: true
                    function onRunningAppIdsChanged() { cell.refresh() }
                }
                onClicked: {
                    tests.forceActiveFocus()
                    tests.currentIndex = index
                    if (!isDisabled)
                        root.startTest(entry)
                }
                background: Rectangle {
                    color: cell.isCurrent && tests.activeFocus ? cell.style.colorGreyLight
                                                                : cell.style.backgroundColorHighlighted
                    Rectangle {
                        anchors.right: parent.right
                        width: 1; height: parent.height
                        color: cell.style.colorGreyLight
                    }
                }
                Text {
                    x: 6; y: 6
                    width: parent.width - 28
                    text: root.adapter ? root.adapter.getAppName(cell.entry.appId) : ""
                    textFormat: Text.PlainText
                    font.pixelSize: cell.style.fontPixelSizeXS
                    font.capitalization: Font.AllUppercase
                    elide: Text.ElideRight
                    color: cell.isDisabled ? cell.style.primaryTextColorDisabled : cell.style.secondaryTextColor
                }
                Text {
                    objectName: "testName"
                    x: 7; y: 6 + cell.style.fontPixelSizeXS + 4
                    width: parent.width - 12
                    text: cell.entry ? String(cell.entry.name) : ""
                    textFormat: Text.PlainText
                    font.pixelSize: cell.style.fontPixelSizeM
                    font.bold: true
                    elide: Text.ElideRight
                    color: cell.isDisabled ? cell.style.primaryTextColorDisabled : cell.style.primaryTextColor
                }
                Image {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    y: 8
                    width: 10; height: 10
                    source: cell.entry ? WorkflowIcons.stateIcon(cell.style, Number(cell.entry.testCompletion),
                                                                 String(cell.entry.testResult), "10x10",
                                                                 cell.isCurrent ? cell.style.iconPathHighlighted
                                                                                : cell.style.iconPathGreyDark) : ""
                }
            }
        }
    }
}
