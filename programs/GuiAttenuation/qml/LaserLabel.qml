import QtQuick 2.12

// One result tile of the loss test: the power text (loss or pass/fail) with its verdict icon,
// the wavelength below it and the check box of the laser.
Rectangle {
    id: laserLabel
    property string wavelength: ""
    property string powerLevel: "--"
    property bool checked: true
    property bool boxLeft: false
    signal clicked()

    property color textColor: "black"
    property string iconSource: ""

    function renew() {
        var fail = powerLevel === "OVER" || powerLevel === "FAIL"
        var pass = powerLevel === "PASS"
        if (fail) {
            textColor = checked ? "red" : "#ff5555"
            iconSource = "ICONS/icons/icons-black-old/298-circlex-red@2x.png"
        } else if (pass) {
            textColor = checked ? "green" : "#55ff55"
            iconSource = "ICONS/icons/icons-black-old/258-checkmark-green@2x.png"
        } else {
            textColor = checked ? "black" : "#666666"
            iconSource = ""
        }
    }
    onPowerLevelChanged: renew()
    onCheckedChanged: { console.log("checked changed"); renew() }
    Component.onCompleted: renew()

    border.color: "grey"
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#EBECEC" }
        GradientStop { position: 0.5; color: setupcontainer.enableLaser && laserLabel.checked ? "orange" : "white" }
        GradientStop { position: 1.0; color: "#EBECEC" }
    }

    Image {
        id: icon
        objectName: "verdictIcon"
        source: laserLabel.iconSource
        visible: source != ""
        width: visible ? sourceSize.width / 2 : 0
        height: visible ? sourceSize.height / 2 : 0
        anchors.verticalCenter: power.verticalCenter
        x: laserLabel.boxLeft ? power.x - width - 5 : 5
    }
    Text {
        id: power
        objectName: "powerText"
        text: laserLabel.powerLevel
        font.pixelSize: 18
        font.bold: true
        color: laserLabel.textColor
        y: (laserLabel.height - height - wavelengthText.height + 2) / 2
        x: laserLabel.boxLeft ? laserLabel.width - width - 34
                              : (icon.visible ? icon.x + icon.width + 7 : 34)
    }
    Text {
        id: wavelengthText
        objectName: "wavelengthText"
        text: laserLabel.wavelength
        font.pixelSize: 13
        color: "#666666"
        anchors.top: power.bottom
        anchors.topMargin: -2
        x: laserLabel.boxLeft ? laserLabel.width - width - 34 : power.x
    }
    Image {
        id: box
        source: laserLabel.checked ? "PICTURES/pictures/CheckboxOn.png" : "PICTURES/pictures/Checkbox.png"
        anchors.verticalCenter: parent.verticalCenter
        x: laserLabel.boxLeft ? 10 : laserLabel.width - width - 10
    }
    MouseArea {
        anchors.fill: parent
        onClicked: laserLabel.clicked()
    }
}
