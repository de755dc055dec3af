import QtQuick 2.15

// A page listing the model items of the model named `myModel` in its context.
Page {
    id: root
    defaultFocusItem: list
    ListViewControl {
        id: list
        anchors.fill: parent
        model: typeof myModel !== "undefined" ? myModel : []
        delegate: ModelItemDelegate { }
    }
}
