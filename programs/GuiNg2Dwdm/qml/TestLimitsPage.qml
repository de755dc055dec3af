import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The lower and upper limits of the five inputs at the selected test location.
Page {
    id: page
    pageId: "main.thresholds"
    titleIconFile: "icon_folder_15x15.png"
    titleText: qsTr("Thresholds @ ") + viewAdapter.testLocation
    defaultFocusItem: list

    readonly property bool showFrequency: viewAdapter.guiPreferences.showFrequency === "true"
    property alias list: list

    function limitsText(channel) {
        var lower = channel.powerTestLimitLower.value
        var upper = channel.powerTestLimitUpper.value
        return "Lower: <strong>" + lower.toFixed(1) + "</strong> dBm | Upper: <strong>" + upper.toFixed(1) + "</strong> dBm"
    }

    // [caption, frequency, wavelength, limits] of GUI channels 1 to 5
    readonly property var channels: [
        [qsTr("US ONT @ "), "195.3 THz", "1535.04 nm", viewAdapter.inputSettingsChannel1],
        [qsTr("DS OLT 1 @ "), "187.8 THz", "1596.34 nm", viewAdapter.inputSettingsChannel2],
        [qsTr("DS OLT 2 @ "), "187.7 THz", "1597.19 nm", viewAdapter.inputSettingsChannel3],
        [qsTr("DS OLT 3 @ "), "187.6 THz", "1598.04 nm", viewAdapter.inputSettingsChannel4],
        [qsTr("DS OLT 4 @ "), "187.5 THz", "1598.89 nm", viewAdapter.inputSettingsChannel5]
    ]

    Instantiator {
        id: items
        model: 5
        ModelItem {
            iconFile: "icon_circle_26x26.png"
            iconText: "T" + (index + 1)
            type: ModelItem.InfoItem
            caption: page.channels[index][0] + (page.showFrequency ? page.channels[index][1] : page.channels[index][2])
            text: page.limitsText(page.channels[index][3])
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.style.backgroundColor
    }

    ListViewControl {
        id: list
        objectName: "limitsList"
        anchors.fill: parent
        model: items.count === 5 ? [items.objectAt(0), items.objectAt(1), items.objectAt(2), items.objectAt(3), items.objectAt(4)] : []
        // only the limits are bold, a size smaller than other lists so that the line fits
        delegate: ModelItemDelegate { modelItem: modelData; textBold: false; textPixelSize: page.style.fontPixelSizeM }
    }
}
