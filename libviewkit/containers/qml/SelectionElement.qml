import QtQml 2.12

// An entry of a menu built in QML, with the properties of the framework's list element.
QtObject {
    property string selectionName: ""
    property string buttonType: ""
    property string value: ""
    property string icon: ""
    property bool highlighted: false
    property bool checked: false
    property bool disabled: false
    property bool visible: true
    property int maxValueChars: 15
    property string valuePicture: ""
    property string subText: ""
}
