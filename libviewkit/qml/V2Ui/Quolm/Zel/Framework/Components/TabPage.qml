import QtQuick 2.15

// One tab of a TabView.
FocusScope {
    property string name: ""
    property string iconFile: ""
    property bool isCurrentItem: false
    visible: isCurrentItem
}
