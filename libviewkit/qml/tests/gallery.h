#ifndef GALLERY_H
#define GALLERY_H

#include <QByteArray>
#include <QList>

// One sample of each QML component of the framework, as the gallery shows it on the 320 x 240 panel.
struct GallerySample {
    const char *name;
    const char *qml; // the item, placed in a 320 x 240 Rectangle of the application background
};

inline QList<GallerySample> gallerySamples()
{
    return {
        {"UiItem", "UiItem { width: 100; height: 40; background: Rectangle { color: \"#1576c9\" } }"},
        {"PushButton", "Column { spacing: 6; PushButton { text: \"Save\"; iconFile: \"icon_checkmark_24x24.png\" }"
                       " PushButton { text: \"Focused\"; focus: true } PushButton { text: \"Off\"; isDisabled: true }"
                       " PushButton { text: \"On\"; engaged: true } }"},
        {"EditButton", "EditButton { value: \"12\"; caption: \"Index\" }"},
        {"HomeScreenButton", "HomeScreenButton { text: \"Power Meter\"; iconFile: \"icon_wifi_52x52.png\"; isLoading: true }"},
        {"OverlayButton", "Item { width: 320; height: 240; OverlayButton { iconFile: \"icon_add_24x24.png\" } }"},
        {"ItemDelegates", "Item { width: 320; height: 240; property list<QtObject> rows: [\n"
                          " ModelItem { text: \"Action\"; caption: \"Caption\"; iconFile: \"icon_circle_26x26.png\"; iconText: \"TR\" },\n"
                          " ModelItem { text: \"Edit\"; type: ModelItem.EditItem; description: \"A description\" },\n"
                          " ModelItem { placeholder: \"Label\"; type: ModelItem.DetailItem },\n"
                          " ModelItem { type: ModelItem.SwitchItem; value: true },\n"
                          " ModelItem { text: \"Disabled\"; type: ModelItem.SelectionItem; disabled: true } ]\n"
                          " ListView { anchors.fill: parent; model: parent.rows; delegate: ModelItemDelegate { } } }"},
        {"CheckRadioSwitch", "Column { width: 320; CheckItemDelegate { text: \"Check\"; isSelected: true }"
                             " RadioItemDelegate { text: \"Radio\"; isSelected: true } SwitchItemDelegate { text: \"Switch\" } }"},
        {"SectionDelegate", "SectionDelegate { width: 320; text: \"Section\" }"},
        {"Page", "Page { width: 320; height: 218; titleText: \"Page\"\n"
                 " menu: Menu { MenuItem { text: \"Remove\"; iconFile: \"icon_remove_24x24.png\"; showInOnScreenMenu: true;"
                 " onScreenMenuPosition: { \"column\": 1, \"row\": 1 } } } }"},
        {"Menu", "Item { width: 320; height: 240; Menu { id: m\n"
                 " MenuItem { text: \"Add\"; iconFile: \"icon_add_24x24.png\"; showInOnScreenMenu: true; onScreenMenuPosition: { \"column\": 1, \"row\": 1 } }\n"
                 " MenuItem { text: \"Remove\"; iconFile: \"icon_remove_24x24.png\"; showInOnScreenMenu: true; onScreenMenuPosition: { \"column\": 2, \"row\": 1 } }\n"
                 " MenuItem { text: \"Edit\"; iconFile: \"icon_edit_36x36.png\"; showInOnScreenMenu: true; onScreenMenuPosition: { \"column\": 1, \"row\": 2 } }\n"
                 " MenuItem { text: \"Hidden\" } }\n"
                 " Component.onCompleted: m.open() }"},
        {"StatusBar", "StatusBar { titleText: \"Settings > Network\"; titleIconFile: \"icon_folder_15x15.png\"; currentTime: \"12:34\" }"},
        {"NotificationPopup", "NotificationPopup { x: 10; y: 30; width: 300; text: \"Saved <b>Label 12</b> successfully.\";"
                              " dismissIconFile: \"icon_fail_16x16.png\"; visible: true }"},
        {"AlertDialog", "Item { width: 320; height: 240; AlertDialog { id: d; messageText: \"Remove test result permanently?\";"
                        " descriptionText: \"Pressing YES removes the test result <strong>A1</strong> permanently.\";"
                        " acceptButtonText: \"Yes\"; rejectButtonText: \"No\" } Component.onCompleted: d.open() }"},
        {"AlphanumericInputDialog", "Item { width: 320; height: 240; AlphanumericInputDialog { id: d; titleText: \"Edit file name\";"
                                    " inputHint: \"Please enter a file name.\" } Component.onCompleted: d.open() }"},
        {"SingleSelectionInputDialog", "Item { width: 320; height: 240; property list<QtObject> units: [ ModelItem { text: \"dBm\"; value: 1 },"
                                       " ModelItem { text: \"W\"; value: 2 } ]\n"
                                       " SingleSelectionInputDialog { id: d; titleText: \"Unit\"; value: 2; selectionModel: parent.units }"
                                       " Component.onCompleted: d.open() }"},
        {"OnScreenKeyboard", "OnScreenKeyboard { width: 320; height: 140 }"},
        {"SpecialCharacterKeyboard", "SpecialCharacterKeyboard { width: 320; height: 140 }"},
        {"NumericKeyboard", "NumericKeyboard { width: 320; height: 140 }"},
        {"Indicators", "Column { spacing: 4; ProgressBar { width: 200; percentage: 30 } Dial { }\n"
                       " FocusIndicator { } AppLoadingSpinner { } CaptionAndText { width: 200; caption: \"Label\"; text: \"A12\" }\n"
                       " MeasurementValue { value: \"-3.52\"; unit: \"dBm\" } HorizontalSeparator { } }"},
        {"EmptyStateIndicator", "EmptyStateIndicator { width: 320; height: 240; iconFile: \"icon_projects_24x24.png\";"
                                " messageText: \"No Results, yet.\"; descriptionText: \"Please save some test results first.\" }"},
        {"ListViewControl", "ListViewControl { width: 320; height: 240; model: 8; delegate: ItemDelegate { text: \"Row \" + index } }"},
        {"SequenceIndicator", "SequenceIndicator { x: 20; y: 20; iconCurrent: style.iconPathBlueMedium + \"icon_sequence-current_13x13.png\";"
                              " iconDoneOk: style.iconPathBlueMedium + \"icon_sequence-done-ok_13x13.png\";"
                              " iconUndone: style.iconPathBlueMedium + \"icon_sequence-undone_5x5.png\"; lineColorDone: style.colorBlueMedium;"
                              " width: implicitWidth; height: implicitHeight\n"
                              " sequence: Sequence { id: s; Step { } Step { } Step { } Step { } }\n"
                              " Component.onCompleted: { s.setCurrentStepNumber(1); s.setStepResultOk(0) } }"},
        {"PowerMenuPage", "Item { width: 320; height: 240; Loader { anchors.fill: parent;"
                          " source: \"qrc:/V2Ui/Quolm/Zel/Shared/Components/PowerMenuPage.qml\" } }"},
    };
}

#endif
