import QtQuick 2.12

// The laser switch of the loss and return-loss views: the warning sign, lit while the lasers
// are on; a tap anywhere toggles them. Items declared inside lie above the tap area.
Rectangle {
    id: laserArea
    objectName: "laserArea"
    property bool laserOn: false
    signal toggled()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }
    Image {
        objectName: "laserStateImage"
        anchors.centerIn: parent
        height: Math.min(sourceSize.height, parent.height - 4)
        fillMode: Image.PreserveAspectFit
        source: laserArea.laserOn ? "PICTURES/pictures/Laser_State_On.png" : "PICTURES/pictures/Laser_State_Off.png"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: laserArea.toggled()
    }
}
