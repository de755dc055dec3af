import QtQuick 2.12

// Shown while no PON signal arrives: connect the OLT and the ONU/ONT.
MessageOverlay {
    objectName: "connectPonOverlay"
    firstText: qsTr("NO SIGNAL")
    secondText: qsTr("PLEASE CONNECT OLT AND ONU/ONT.")
    picture: "PICTURES/pictures/con_pon_image.png"
}
