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
        {"Badges", "Column { spacing: 6; RectangularTextBadge { text: \"PASS\" } RoundedTextBadge { text: \"TR\" }\n"
                   " RoundedImageBadge { source: style.iconPathBlueMedium + \"icon_add_24x24.png\" } TextBanner { text: \"A banner\" }\n"
                   " TestProgressIndicator { testState: \"PASS\" } } FocusDebuggerItem { }"},
        {"StatusIndicators", "Rectangle { width: 200; height: 30; color: \"#200020\"; Row { anchors.centerIn: parent; spacing: 6\n"
                             " BatteryIndicator { percentage: 60 } BatteryIndicator { percentage: 8 } BluetoothIndicator { connected: true }\n"
                             " WifiIndicator { wifiEnabled: true; connected: true; strength: 80 } WifiIndicator { wifiEnabled: true; mode: \"AP\" } } }"},
        {"Tables", "Column { width: 320; TableHeader { column1: \"Fiber\"; column2: \"Loss\"; column3: \"Length\" }\n"
                   " TableRow { text: \"1\"; value2: \"0.35\"; unit2: \"dB\"; value3: \"12.0\"; unit3: \"m\" } }"},
        {"TabView", "TabView { width: 320; height: 240; TabPage { name: \"WiFi\"; iconFile: \"icon_add_24x24.png\"; Text { text: \"first\" } }\n"
                    " TabPage { name: \"USB\"; iconFile: \"icon_remove_24x24.png\"; Text { text: \"second\" } } }"},
        {"SelectionSlider", "Item { width: 320; height: 100; property list<QtObject> options: [ ModelItem { text: \"1\"; value: 1 },"
                            " ModelItem { text: \"2\"; value: 2 }, ModelItem { text: \"3\"; value: 3 } ]\n"
                            " SelectionSlider { model: parent.options; value: 2 } SelectionSlider { y: 50; model: parent.options; value: 1; expanded: true } }"},
        {"GridAndBars", "Column { GridViewControl { width: 320; height: 100; cellWidth: 80; cellHeight: 50; model: 6\n"
                        "  delegate: Rectangle { width: 76; height: 46; color: GridView.isCurrentItem ? \"#500778\" : \"#1576c9\" } }\n"
                        " HorizontalBarView { width: 320; height: 60; model: 10; delegate: Rectangle { width: 8; height: 6 * (index + 1); color: \"#2cb34a\" } } }"},
        {"SharedIndicators", "Column { spacing: 4; PassFailIndicator { result: \"PASS\" } PassFailIndicator { result: \"OVER\" }\n"
                             " TestResultIndicator { result: \"FAIL\"; saved: false } AbsoluteValueBargraph { value: 40 }\n"
                             " ChartLegendItem { label: \"1310\"; unit: \"nm\" } SourceOutputIndicator { active: true; engaged: true } }"},
        {"SharedRows", "Column { width: 320; spacing: 2; LossResultSummaryRow { wavelength: \"1310 nm\"; loss: \"0.35 dB\"; margin: \"1.2 dB\"; warning: true }\n"
                       " LengthResultSummaryRow { length: \"12.0 m\"; margin: \"3.0 m\"; pass: false }\n"
                       " LengthPolaritySummaryRow { length: \"12.0 m\"; margin: \"3.0 m\"; polarity: \"A\" }\n"
                       " Row { SourceSelectionButton { wavelength: \"1310 nm\"; level: \"-3 dBm\"; engaged: true } FiberSelectionButton { fiber: \"F1\"; extraText: \"x\" } } }"},
        {"ScreenshotPage", "Item { width: 320; height: 240; Loader { anchors.fill: parent;"
                           " source: \"qrc:/V2Ui/Quolm/Zel/Framework/Components/ScreenshotPage.qml\" } }"},
        {"TestResultListPage", "TestResultListPage { width: 320; height: 240 }"},
        {"SaveTestResultPage", "Item { width: 320; height: 240; Loader { anchors.fill: parent;"
                               " source: \"qrc:/V2Ui/Quolm/Zel/Shared/Components/SaveTestResultPage.qml\" } }"},
        {"MultipleSelectionView", "MultipleSelectionView { width: 320; height: 240 }"},
        {"Mpo12PolarityMap", "Row { spacing: 4; Mpo12PolarityMap { polarity: \"C\"; meterModelPrefix: \"OPM\"; sourceModelPrefix: \"LS\";"
                             " worstLossModel: [0.2, 0.3, 0.9, 0.1, 0.2, 0.3, 0.2, 0.3, 0.2, 0.3, 0.2]; lossLimit: 0.5 } }"},
        {"Mpo12LossDetailView", "Mpo12LossDetailView { lossModel: [0.2, 0.3, 0.9, 0.1, 0.2, 0.3, 0.2, 0.3, 0.2, 0.3, 0.2, 0.4];"
                                " lossLimit: 0.5; warningText: \"Fiber 3 exceeds the loss limit.\" }"},
        {"Mpo12LengthPolarityDetailView", "Mpo12LengthPolarityDetailView { length: \"12.0 m\"; lengthMargin: \"3.0 m\";"
                                          " polarity: \"B\"; expectedPolarity: \"A\" }"},
        {"PowerMenuPage", "Item { width: 320; height: 240; Loader { anchors.fill: parent;"
                          " source: \"qrc:/V2Ui/Quolm/Zel/Shared/Components/PowerMenuPage.qml\" } }"},
    };
}

#endif
