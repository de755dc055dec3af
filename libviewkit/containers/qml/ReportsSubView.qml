import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// The HTML reports of the application: view one, make a new one (its name entered in an input
// dialog), delete one, copy one to a USB stick.
SubView {
    id: reportsView
    objectName: "reportsSubView"
    titleText: qsTr("Reports")
    resultTimerRunning: false
    property int currentRow: 0
    property int browserSubView: -1
    readonly property var reports: setupcontainer.reportTableModel
    readonly property string currentName: currentRow >= 0 && currentRow < reports.length ? reports[currentRow].reportName : ""

    button1Text: qsTr("View")
    button2Text: qsTr("Generate")
    button3Text: qsTr("Delete")
    button4Text: qsTr("Export")
    button1Disabled: currentName.length === 0
    button3Disabled: currentName.length === 0
    button4Disabled: currentName.length === 0

    onButton1Click: {
        setupcontainer.viewReport(currentName)
        if (browserSubView >= 0 && mainWindowPointer)
            mainWindowPointer.switchSubView(browserSubView)
    }
    onButton2Click: nameDialog.open()
    onButton3Click: {
        setupcontainer.deleteHTMLReport(currentName)
        currentRow = Math.min(currentRow, reports.length - 1)
    }
    onButton4Click: {
        waitDialog.open()
        exportTimer.start()
    }

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        if (event.key === Qt.Key_Up || event.key === Qt.Key_8) {
            currentRow = Math.max(0, currentRow - 1)
            return true
        }
        if (event.key === Qt.Key_Down || event.key === Qt.Key_2) {
            currentRow = Math.min(reports.length - 1, currentRow + 1)
            return true
        }
        return false
    }

    // The export blocks: the wait dialog is drawn first.
    Timer {
        id: exportTimer
        interval: 1
        onTriggered: {
            var done = setupcontainer.exportHTMLReport(reportsView.currentName)
            waitDialog.close()
            resultDialog.infoText = done ? qsTr("Report exported to USB Stick!") : qsTr("Report couldn't be exported to USB Stick!")
            resultDialog.open()
        }
    }

    ListView {
        id: list
        objectName: "reportList"
        anchors.fill: parent
        clip: true
        model: reportsView.reports
        currentIndex: reportsView.currentRow
        delegate: ListMenuButton {
            width: list.width
            buttonText: modelData.reportName
            value: modelData.date
            highlighted: index === reportsView.currentRow
            onButtonClick: reportsView.currentRow = index
        }
    }
    ScrollBar {
        flickable: list
        anchors.right: parent.right
        anchors.top: list.top
        anchors.bottom: list.bottom
    }
    Text {
        anchors.centerIn: parent
        visible: reportsView.reports.length === 0
        text: qsTr("No reports")
        color: StyleDefines.middleGrey
        font.pixelSize: StyleDefines.fontSizeNormal * reportsView.mag
    }

    InputDialog {
        id: nameDialog
        objectName: "reportNameDialog"
        parent: reportsView
        mainWindowPointer: reportsView.mainWindowPointer
        parentView: reportsView
        titleText: qsTr("Report name")
        disableSymbols: true
        onAccepted: setupcontainer.generateHTMLReport(inputText)
        onOpened: inputText = ""
    }
    InfoDialog {
        id: waitDialog
        parent: reportsView
        mainWindowPointer: reportsView.mainWindowPointer
        parentView: reportsView
        titleText: qsTr("Export")
        infoText: qsTr("Please wait...")
        showOkButton: false
    }
    InfoDialog {
        id: resultDialog
        objectName: "reportResultDialog"
        parent: reportsView
        mainWindowPointer: reportsView.mainWindowPointer
        parentView: reportsView
        titleText: qsTr("Export")
    }
}
