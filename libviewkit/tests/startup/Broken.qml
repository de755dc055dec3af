import QtQuick 2.5

Rectangle {
    width: 10
    height: undefinedTypeHere {
}
