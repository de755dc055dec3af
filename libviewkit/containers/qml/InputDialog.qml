import QtQuick 2.12
import "StyleDefines.js" as StyleDefines
import "Keyboard.js" as Keyboard

// Text, integer or decimal input with an on-screen key grid. OK accepts a number within min and
// max (each when set), with disableSymbols only a valid file name, and with a `check` object only
// a text for which its refusal(text) gives no error text. `placeholderText` shows, greyed, while the
// input is empty; it and `check` hold for one opening.
Dialog {
    id: inputDialog
    property string type: "text"
    property string inputText: ""
    property string inputLabelText: ""
    property var min: undefined
    property var max: undefined
    property int decimalPlaces: 2
    property int maxInputChars: 200
    property bool disableSymbols: false
    property string errorText: ""
    property string placeholderText: ""
    property var check: null
    property int highlightedKey: -1
    // A number dialog opens with its value selected: the first key typed replaces it (backspace
    // clears it) instead of adding to it.
    property bool valueSelected: false
    showCancelButton: true

    onOpened: valueSelected = type !== "text" && inputText.length > 0

    signal inputError(string message)
    signal accepted(string inputText)

    readonly property var keys: type === "text"
        ? (disableSymbols ? ["1","2","3","4","5","6","7","8","9","0","A","B","C","D","E","F","G","H","I","J",
                             "K","L","M","N","O","P","Q","R","S","T","U","V","W","X","Y","Z","-","_"," ","\u232B"]
                          : ["1","2","3","4","5","6","7","8","9","0","A","B","C","D","E","F","G","H","I","J",
                             "K","L","M","N","O","P","Q","R","S","T","U","V","W","X","Y","Z","-","_",".","/",
                             ",",":"," ","\u232B"])
        : (type === "double" ? ["1","2","3","4","5","6","7","8","9","0","-",".","\u232B"]
                             : ["1","2","3","4","5","6","7","8","9","0","-","\u232B"])
    readonly property int columns: type === "text" ? 10 : 5
    readonly property int rows: Math.ceil(keys.length / columns)
    // Keys shrink when the text, the error line and all rows would not fit above the buttons.
    readonly property real keyHeight: Math.max(12 * mag, Math.min(22 * mag,
        (contentSpace - fields.height - 8 * mag - (rows - 1) * grid.spacing) / rows))

    function valid() {
        if (type !== "text") {
            var number = Number(inputText)
            if (inputText.length === 0 || isNaN(number) || !isFinite(number))
                return false
            if (type === "int" && Math.floor(number) !== number)
                return false
            if (min !== undefined && number < Number(min))
                return false
            if (max !== undefined && number > Number(max))
                return false
        }
        if (disableSymbols && !actioncontainer.evaluateFilename(inputText))
            return false
        return true
    }

    function close_() {
        valueSelected = false
        placeholderText = ""
        check = null
        errorText = ""
    }

    // OK only with a valid entry; otherwise the dialog stays open. The view that opened the
    // dialog learns of it through its dialogOkClicked().
    function ok() {
        if (!valid()) {
            errorText = qsTr("Invalid input!")
            inputError(errorText)
            return
        }
        var refusal = check && typeof check.refusal === "function" ? check.refusal(inputText) : ""
        if (refusal) {
            errorText = refusal
            inputError(errorText)
            return
        }
        errorText = ""
        ok_()
        accepted(inputText)
        closedBy = "ok"
        var view = parentView
        close()
        if (view && view.dialogOkClicked)
            view.dialogOkClicked()
    }

    function typeKey(key) {
        if (valueSelected) {
            valueSelected = false
            inputText = ""
            if (key === "\u232B")
                return
        }
        if (key === "\u232B")
            inputText = inputText.substring(0, inputText.length - 1)
        else if (inputText.length < maxInputChars)
            inputText += key
    }

    function keyPressed_(event) {
        if (Keyboard.isNavigationKey(event.key)) {
            highlightedKey = Keyboard.move(highlightedKey, keys.length, columns, event.key)
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (highlightedKey >= 0)
                typeKey(keys[highlightedKey])
            else
                ok()
            return true
        }
        if (event.key === Qt.Key_Backspace) {
            typeKey("\u232B")
            return true
        }
        // A typed character is text. In a text entry the letters B and P are text too (a name
        // may hold them); the instrument's back and power keys arrive without text (Key_Back,
        // the posted power key) and still act. A number entry takes no letters: there B and P
        // keep their instrument meaning.
        if (event.text.length === 1 && event.text.charCodeAt(0) >= 32
                && (type === "text" || (event.key !== Qt.Key_B && event.key !== Qt.Key_P))) {
            typeKey(event.text)
            return true
        }
        return false
    }

    Column {
        width: parent.width
        spacing: 8 * inputDialog.mag
        Column {
            id: fields
            width: parent.width
            spacing: 8 * inputDialog.mag
            Text {
                visible: inputDialog.inputLabelText.length > 0
                text: inputDialog.inputLabelText
                color: inputDialog.guiVersion === 2 ? StyleDefines.applicationText : StyleDefines.white
                font.pixelSize: StyleDefines.fontSizeSmall * inputDialog.mag
            }
            Rectangle {
                width: parent.width
                height: 32 * inputDialog.mag
                color: StyleDefines.white
                border.color: inputDialog.errorText.length > 0 ? StyleDefines.failColor : StyleDefines.middleGrey
                Rectangle {
                    objectName: "inputSelection"
                    visible: inputDialog.valueSelected
                    x: inputField.x - 2 * inputDialog.mag
                    y: inputField.y
                    width: Math.min(inputField.contentWidth, inputField.width) + 4 * inputDialog.mag
                    height: inputField.height
                    color: StyleDefines.applicationHighlight
                }
                Text {
                    id: inputField
                    objectName: "inputText"
                    anchors.fill: parent
                    anchors.margins: 6 * inputDialog.mag
                    verticalAlignment: Text.AlignVCenter
                    text: inputDialog.inputText
                    elide: Text.ElideLeft
                    textFormat: Text.PlainText
                    color: inputDialog.valueSelected ? StyleDefines.applicationHighlightText : StyleDefines.black
                    font.pixelSize: StyleDefines.fontSizeLarge * inputDialog.mag
                }
                Text {
                    objectName: "inputPlaceholder"
                    anchors.fill: parent
                    anchors.margins: 6 * inputDialog.mag
                    visible: inputDialog.inputText.length === 0
                    verticalAlignment: Text.AlignVCenter
                    text: inputDialog.placeholderText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: StyleDefines.middleGrey
                    font.pixelSize: StyleDefines.fontSizeLarge * inputDialog.mag
                }
            }
            Text {
                objectName: "inputError"
                visible: inputDialog.errorText.length > 0
                text: inputDialog.errorText
                // the classic dialog is dark: the light red reads on it
                color: inputDialog.guiVersion === 2 ? StyleDefines.failColor : StyleDefines.failColorOnDark
                font.pixelSize: StyleDefines.fontSizeSmall * inputDialog.mag
            }
        }
        Grid {
            id: grid
            anchors.horizontalCenter: parent.horizontalCenter
            columns: inputDialog.columns
            spacing: 3 * inputDialog.mag
            Repeater {
                model: inputDialog.keys
                KeyboardKey {
                    width: (inputDialog.width - 60 * inputDialog.mag) / (inputDialog.columns + 1)
                    objectName: "key_" + modelData
                    height: inputDialog.keyHeight
                    text: modelData
                    highlighted: index === inputDialog.highlightedKey
                    onClicked: inputDialog.typeKey(text)
                }
            }
        }
    }
}
