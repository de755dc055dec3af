import QtQuick 2.12

// The example program's measurement view.
MeasurementView {
    id: mainView
    objectName: "testMainView"
    titleText: "Example"
    button1Text: qsTr("Save")
    button2Text: "Data"
    button3Text: "Reports"
    button4Text: "Device"
    button5Text: "Time"
    property int updates: 0

    function updateResults() { updates++ }

    onButton1Click: mainWindowPointer.save()
    onButton2Click: mainWindowPointer.switchSubView(0)
    onButton3Click: mainWindowPointer.switchSubView(1)
    onButton4Click: deviceInfo.open()
    onButton5Click: timeInput.open()

    Text {
        anchors.centerIn: parent
        text: "Power: -12.34 dBm"
        font.pixelSize: 28
        color: "#1576c9"
    }

    DialogLoader {
        id: deviceInfo
        objectName: "deviceInfoLoader"
        parent: mainView
        fileName: "DeviceInfoDialog.qml"
        mainWindowPointer: mainView.mainWindowPointer
    }
    DialogLoader {
        id: timeInput
        objectName: "timeInputLoader"
        parent: mainView
        fileName: "TimeInputDialog.qml"
        mainWindowPointer: mainView.mainWindowPointer
    }
}
