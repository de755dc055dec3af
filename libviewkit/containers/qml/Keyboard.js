.pragma library

// Arrow-key navigation over a key grid. keys: list of key items in row order; columns: keys per
// row. Returns the index the highlight moves to.
function move(index, count, columns, key) {
    if (count <= 0)
        return -1
    if (index < 0)
        return 0
    var next = index
    if (key === Qt.Key_Left || key === Qt.Key_4)
        next = index - 1
    else if (key === Qt.Key_Right || key === Qt.Key_6)
        next = index + 1
    else if (key === Qt.Key_Up || key === Qt.Key_8)
        next = index - columns
    else if (key === Qt.Key_Down || key === Qt.Key_2)
        next = index + columns
    if (next < 0 || next >= count)
        return index
    return next
}

function isNavigationKey(key) {
    return key === Qt.Key_Left || key === Qt.Key_Right || key === Qt.Key_Up || key === Qt.Key_Down
}
