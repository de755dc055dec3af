import QtQuick 2.12
import "StyleDefines.js" as StyleDefines

// Shows the page at setupcontainer.browserUrl (the manual, a report) as rich text, with zoom
// (Up and Down) and scrolling (Left and Right page back and forth).
SubView {
    id: browserView
    objectName: "browserSubView"
    titleText: qsTr("Browser")
    resultTimerRunning: false
    property real zoom: 1.0
    property string pageText: ""
    property string loadError: ""
    readonly property string url: setupcontainer.browserUrl

    button1Text: qsTr("Zoom in")
    button2Text: qsTr("Zoom out")
    button3Text: qsTr("Back")
    onButton1Click: zoom = Math.min(3.0, zoom + 0.25)
    onButton2Click: zoom = Math.max(0.5, zoom - 0.25)
    onButton3Click: switchBack()

    // Relative addresses (the manuals) lie in the library's resources.
    function resolved(address) {
        if (address.length === 0 || address.indexOf(":") >= 0)
            return address
        return "qrc:/" + address
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    function reload() {
        pageText = ""
        loadError = ""
        var address = resolved(url)
        if (address.length === 0)
            return
        if (address.indexOf("file:") === 0) {
            // A report: read only from the application's reports folder.
            pageText = setupcontainer.reportPage(address)
            if (pageText.length === 0)
                loadError = qsTr("This page cannot be shown:") + " " + escaped(address)
            return
        }
        if (address.indexOf("qrc:") !== 0) {
            loadError = qsTr("This page cannot be shown:") + " " + escaped(address)
            return
        }
        var request = new XMLHttpRequest()
        request.onreadystatechange = function() {
            if (request.readyState !== XMLHttpRequest.DONE)
                return
            if (request.responseText.length > 0)
                pageText = request.responseText
            else
                loadError = address
        }
        request.open("GET", address)
        request.send()
    }

    onUrlChanged: reload()
    Component.onCompleted: reload()

    function keyPressed_(event) {
        if (event.key === Qt.Key_B || event.key === Qt.Key_Back) {
            switchBack()
            return true
        }
        if (event.key === Qt.Key_Up) { button1Click(); return true }
        if (event.key === Qt.Key_Down) { button2Click(); return true }
        if (event.key === Qt.Key_Right) { page.contentY = Math.min(Math.max(0, page.contentHeight - page.height), page.contentY + page.height); return true }
        if (event.key === Qt.Key_Left) { page.contentY = Math.max(0, page.contentY - page.height); return true }
        return false
    }

    // Pages are written for a light background.
    Rectangle {
        anchors.fill: page
        color: StyleDefines.white
    }
    Flickable {
        id: page
        anchors.fill: parent
        anchors.margins: 6 * browserView.mag
        clip: true
        contentWidth: width
        contentHeight: pageView.height
        Text {
            id: pageView
            width: page.width
            objectName: "browserPage"
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            // Pictures of a page are found beside it.
            baseUrl: browserView.resolved(browserView.url)
            text: browserView.loadError.length > 0 ? browserView.loadError : browserView.pageText
            color: StyleDefines.applicationText
            font.pixelSize: StyleDefines.fontSizeNormal * browserView.mag * browserView.zoom
        }
    }
    ScrollBar {
        flickable: page
        anchors.right: parent.right
        anchors.top: page.top
        anchors.bottom: page.bottom
    }
}
