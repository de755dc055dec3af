import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines

// The built-in laser sources of the instrument.
SubView {
    id: infoView
    objectName: "lossTestInfoView"
    titleText: qsTr("Info")
    disableOnScreenMenuProperty: true
    resultTimerRunning: false
    button1Text: ""
    property string wavelengthList: ""

    function initView() {
        var wavelengths = setupcontainer.wlen
        var text = ""
        for (var i = 0; i < wavelengths.length; ++i) {
            text += wavelengths[i] + " nm, "
            if ((i + 1) % 3 === 0 && i + 1 < wavelengths.length)
                text += "\n"
        }
        wavelengthList = text.slice(0, -2)
    }
    Component.onCompleted: initView()

    Column {
        anchors.fill: parent
        Rectangle {
            width: parent.width
            height: parent.height / 2
            color: GlobalDefines.paletteMenuBackgroundColor
            Text {
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: "\u03bb"
                font.pixelSize: 100
                color: "#E4E1E6"
            }
        }
        Rectangle {
            width: parent.width
            height: parent.height / 6
            color: GlobalDefines.palettePrimaryColor
            Text {
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Built-in Lasersources: ")
                color: "black"
            }
        }
        Rectangle {
            width: parent.width
            height: parent.height / 3
            color: GlobalDefines.paletteMenuBackgroundColor
            Text {
                objectName: "wavelengthList"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: infoView.wavelengthList
                color: "#E4E1E6"
            }
        }
    }
}
