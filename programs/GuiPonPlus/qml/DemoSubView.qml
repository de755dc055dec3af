import QtQuick 2.12
import "GlobalDefines.js" as GlobalDefines
import "StyleDefines.js" as StyleDefines

// Seven pictures of this application, paged with Left/4 and Right/6 or the strips at the edges;
// the page survives leaving and reopening the view.
SubView {
    id: demoView
    objectName: "demoView"
    color: StyleDefines.applicationBackground
    property int currentIndex: 0
    readonly property int count: 7
    titleText: "Fullspan" + GlobalDefines.statusBarSeparatorString + qsTr("Demo Screens")
               + GlobalDefines.statusBarSeparatorString + qsTr("Screen ") + (currentIndex + 1)
    button1Text: ""

    function previous() { currentIndex = (currentIndex + count - 1) % count }
    function next() { currentIndex = (currentIndex + 1) % count }

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        if (event.key === Qt.Key_Left || event.key === Qt.Key_4) {
            previous()
            return true
        }
        if (event.key === Qt.Key_Right || event.key === Qt.Key_6) {
            next()
            return true
        }
        return false
    }

    Item {
        id: pictureArea
        anchors.fill: parent
        Image {
            objectName: "demoPicture"
            anchors.fill: parent
            source: "qrc:/PICTURES/pictures/demo-screen_0" + (demoView.currentIndex + 1) + ".png"
        }
        MouseArea {
            objectName: "previousStrip"
            x: 10
            width: 40
            height: parent.height
            onClicked: demoView.previous()
        }
        MouseArea {
            objectName: "nextStrip"
            x: parent.width - 10 - width
            width: 40
            height: parent.height
            onClicked: demoView.next()
        }
    }
}
