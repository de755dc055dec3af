import QtQuick 2.15

// A list of selection items of which one is chosen.
Dialog {
    id: root
    property var selectionModel: []
    property Component selectionDelegate: defaultDelegate
    property var value
    property var newValue
    property int selectedIndex: -1

    function updateSelectedIndex() {
        var found = -1
        for (var i = 0; selectionModel && i < selectionModel.length; ++i)
            if (selectionModel[i].value === value)
                found = i
        selectedIndex = found
    }
    onValueChanged: updateSelectedIndex()
    onSelectionModelChanged: updateSelectedIndex()
    Component.onCompleted: updateSelectedIndex()
    onOpened: { list.currentIndex = selectedIndex; list.forceActiveFocus() }

    Timer {
        id: acceptTimer
        interval: 500
        onTriggered: root.accept()
    }
    Component {
        id: defaultDelegate
        RadioItemDelegate {
            isSelected: index === root.selectedIndex
            onSelected: choose(index)
            onSelectedClicked: choose(index)
            function choose(i) {
                root.selectedIndex = i
                root.newValue = i >= 0 ? root.selectionModel[i].value : root.value
                acceptTimer.restart()
            }
        }
    }
    Rectangle { anchors.fill: parent; color: root.style.dialogBackgroundColor }
    Text {
        id: title
        x: 10; y: 6
        text: root.titleText
        font.bold: true
        font.pixelSize: root.style.fontPixelSizeL
        color: root.style.primaryTextColor
    }
    ListViewControl {
        id: list
        anchors.top: title.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        model: root.selectionModel
        delegate: root.selectionDelegate
    }
}
