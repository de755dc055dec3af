import QtQuick 2.12

// The info picture: the PON with its wavelengths.
SubView {
    id: infoView
    objectName: "xgponInfoView"
    titleText: qsTr("Info")
    disableOnScreenMenuProperty: true
    resultTimerRunning: false
    color: "black"

    Image {
        objectName: "topologyPicture"
        anchors.centerIn: parent
        source: "qrc:/PICTURES/pictures/xgpon-topo.png"
    }
}
