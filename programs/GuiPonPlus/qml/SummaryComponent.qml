import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// One result tile: the evaluation picture over the caption over the value. The evaluation text in
// `state` picks the picture and the text colours; an empty tile keeps its place and shows nothing.
Item {
    id: tile
    property string mainText: "Main Text"
    property string captionText: "Caption Text"
    property bool emptyField: false
    property bool elideCaption: true
    signal clicked()

    readonly property string look: state === resultcontainer.resultInvalid ? "invalid"
                                 : state === "ALERT" || state === "OVER" ? "alert"
                                 : state === "FAIL" ? "fail" : state === "PASS" ? "pass" : "base"
    readonly property string picture: look === "alert" ? "PICTURES/pictures/pic_alert_d50032_16x16.png"
                                    : look === "fail" ? "PICTURES/pictures/pic_fail_d50032_16x16.png"
                                    : look === "pass" ? "PICTURES/pictures/pic_pass_2cb34a_16x16.png"
                                    : "PICTURES/pictures/pic_pass-fail-disabled_disabled_16x16.png"
    property color valueColor: look === "base" ? StyleDefines.applicationTextLight : StyleDefines.applicationText
    property color captionColor: look === "base" ? StyleDefines.applicationTextLight : StyleDefines.applicationSubText
    Behavior on valueColor { ColorAnimation { duration: 300 } }
    Behavior on captionColor { ColorAnimation { duration: 300 } }

    implicitHeight: column.height

    Column {
        id: column
        visible: !tile.emptyField
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        Image {
            objectName: "evaluationPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/" + tile.picture
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "caption"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            elide: tile.elideCaption ? Text.ElideMiddle : Text.ElideNone
            // A caption that may not be shortened is set smaller when it does not fit.
            fontSizeMode: tile.elideCaption ? Text.FixedSize : Text.HorizontalFit
            minimumPixelSize: 7
            text: tile.captionText
            color: tile.captionColor
            font.pixelSize: StyleDefines.smallTextFontSize
        }
        Item { width: 1; height: 1 }
        Text {
            objectName: "mainText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            // A value that does not fit the tile (a positive power's sign is wider than the
            // minus) is set smaller first: shortening it would cut the value.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            elide: Text.ElideMiddle
            text: tile.mainText
            color: tile.valueColor
            font.bold: true
            font.pixelSize: StyleDefines.smallTextFontSize
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !tile.emptyField
        onClicked: tile.clicked()
    }
}
