import QtQuick 2.12

// Shown while the ONU/ONT has to be reconnected so that it activates again.
MessageOverlay {
    objectName: "disconnectOnuOverlay"
    firstText: qsTr("INITIATE ONU/ONT ACTIVATION")
    secondText: qsTr("PLEASE DIS- AND RECONNECT ONU/ONT.")
    picture: "PICTURES/pictures/discon_onu_image.png"
}
