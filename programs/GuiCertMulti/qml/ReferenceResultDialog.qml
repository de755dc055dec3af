import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The summary of a finished reference: good, marginal or too low, as a word and a square in its
// colour, and the buttons Redo, Detail and Next.
Dialog {
    id: root
    objectName: "referenceResultDialog"
    property string evaluation: viewAdapter.refPowEval
    readonly property color evaluationColor: evaluation === "PASS" ? root.style.colorGreenMedium
                                           : evaluation === "MARGIN" ? root.style.colorYellowMedium : root.style.colorRedMedium
    readonly property string evaluationText: evaluation === "PASS" ? qsTr("<font color=\"green\"><strong>good</strong></font>")
                                           : evaluation === "MARGIN" ? qsTr("<font color=\"yellow\"><strong>marginal</strong></font>")
                                           : qsTr("<font color=\"red\"><strong>too low</strong></font>")
    signal redo()
    signal detail()
    property alias nextButton: nextButton

    Rectangle {
        anchors.fill: parent
        color: root.style.colorPurpleDark
        opacity: root.visible ? 0.8 : 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 12
        radius: 8
        color: root.style.pageBackgroundColor
        Text {
            objectName: "referenceSummaryMessage"
            x: 10; y: 8
            width: parent.width - 20
            text: qsTr("Reference Summmary")
            elide: Text.ElideRight
            font.bold: true
            font.pixelSize: root.style.fontPixelSizeXL
            color: root.style.primaryTextColor
        }
        Text {
            objectName: "referenceSummaryDescription"
            x: 10; y: 30
            width: parent.width - 20
            text: qsTr("Reference values are ") + root.evaluationText
            textFormat: Text.StyledText
            wrapMode: Text.WordWrap
            font.pixelSize: root.style.fontPixelSizeM
            color: root.style.primaryTextColor
        }
        Rectangle {
            objectName: "referenceSummarySquare"
            anchors.centerIn: parent
            width: 50; height: 50
            color: root.evaluationColor
        }
        Row {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 6
            spacing: 4
            PushButton {
                id: redoButton
                objectName: "redoButton"
                flat: true
                width: 60
                text: qsTr("Redo")
                KeyNavigation.right: detailButton
                onClicked: { root.close(); root.redo() }
            }
            PushButton {
                id: detailButton
                objectName: "detailButton"
                flat: true
                width: 60
                text: qsTr("Detail")
                KeyNavigation.left: redoButton
                KeyNavigation.right: nextButton
                onClicked: root.detail()
            }
            PushButton {
                id: nextButton
                objectName: "summaryNextButton"
                flat: true
                width: 60
                focus: true
                text: qsTr("Next")
                KeyNavigation.left: detailButton
                onClicked: root.close()
            }
        }
    }
}
