import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// A button of a row's deletion overlay: picture and text, highlighted or not.
Rectangle {
    id: button
    property string text: ""
    property string picture: ""
    property bool highlighted: false
    property bool harmful: false
    signal clicked()
    width: 100
    height: parent ? parent.height : 47
    color: highlighted ? StyleDefines.buttonBackgroundFocused : StyleDefines.buttonBackground
    Behavior on color { ColorAnimation { duration: 200 } }
    Row {
        anchors.centerIn: parent
        spacing: 4
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/" + button.picture
        }
        Text {
            objectName: "deletionButtonText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font.pixelSize: 14 * setupcontainer.mag
            color: button.harmful ? (button.highlighted ? StyleDefines.buttonTextHarmfulFocused : StyleDefines.buttonTextHarmful)
                                  : (button.highlighted ? StyleDefines.buttonTextFocused : StyleDefines.buttonText)
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
