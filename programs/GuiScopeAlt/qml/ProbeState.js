.pragma library

// What the probe is doing while it is not connected, in the words of the live view's panel; the
// dialogs that name the probe as the cause of something say the same. Empty while connected.
function text(razedu, connected, detected, bad, q7200Detected) {
    if (connected)
        return ""
    if (detected && bad)
        return razedu ? qsTr("Digital Probe does not answer") : qsTr("Microscope module does not answer")
    if (detected)
        return qsTr("Initializing microscope...")
    if (razedu)
        return q7200Detected ? qsTr("Q7200 is not supported.") + "\n" + qsTr("Only Q7200i is supported.")
                             : qsTr("Digital Probe not connected via USB")
    return qsTr("Microscope module not connected")
}
