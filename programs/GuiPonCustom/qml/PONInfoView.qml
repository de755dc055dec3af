import QtQuick 2.12

// A drawing of a PON with its wavelengths.
SubView {
    id: infoView
    objectName: "ponInfoView"
    titleText: qsTr("Info")
    disableOnScreenMenuProperty: true
    resultTimerRunning: false

    Image {
        objectName: "topologyPicture"
        anchors.centerIn: parent
        source: "PICTURES/pictures/pon-topo.png"
    }
}
