import QtQuick 2.12

// The PON topology the meter measures in.
SubView {
    id: infoView
    objectName: "ponInfoView"
    disableOnScreenMenuProperty: true
    titleText: qsTr("Info")
    resultTimerRunning: false
    color: "white"

    Image {
        objectName: "topologyPicture"
        anchors.centerIn: parent
        source: "PICTURES/pictures/pon-topo.png"
    }
}
