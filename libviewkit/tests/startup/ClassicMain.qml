import QtQuick 2.5

// The main file of a container-style test GUI: shows whether the containers reached QML.
Rectangle {
    width: 100
    height: 100
    property bool containersNull: setupcontainer === null && resultcontainer === null && actioncontainer === null
    property bool hasXServer: xservercommunication !== null
}
