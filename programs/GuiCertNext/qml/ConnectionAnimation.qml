import QtQuick 2.15

// Kept for the connection animation; no page shows it.
Rectangle {
    color: "red"
}
