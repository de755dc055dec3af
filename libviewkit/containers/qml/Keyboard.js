// Highlight and arrow-key navigation over the key grid of a view or dialog. Imported into a
// component, highlight() and keysPressed() work on that component's keyGrid (a Grid whose
// children have a highlighted property and a clicked signal).

// The index a highlight moves to from index over count keys in rows of columns keys.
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

// The keys of keyGrid a user can see, in layout order: a grid places only its visible children,
// so a hidden key neither takes a cell nor can be highlighted.
function gridKeys() {
    if (typeof keyGrid === "undefined" || !keyGrid)
        return []
    var keys = []
    for (var i = 0; i < keyGrid.children.length; ++i) {
        var child = keyGrid.children[i]
        if (child.highlighted !== undefined && child.visible)
            keys.push(child)
    }
    return keys
}

// Marks the first visible key (on) or no key (off); a hidden key never stays marked.
function highlight(on) {
    if (typeof keyGrid === "undefined" || !keyGrid)
        return
    var first = on ? gridKeys()[0] : undefined
    for (var i = 0; i < keyGrid.children.length; ++i) {
        var child = keyGrid.children[i]
        if (child.highlighted !== undefined)
            child.highlighted = child === first
    }
}

// Arrow keys move the highlight, Return presses the highlighted key; true when handled.
function keysPressed(event) {
    var keys = gridKeys()
    var current = -1
    for (var i = 0; i < keys.length; ++i) {
        if (keys[i].highlighted)
            current = i
    }
    if (isNavigationKey(event.key)) {
        var next = move(current, keys.length, keyGrid.columns > 0 ? keyGrid.columns : 1, event.key)
        for (var j = 0; j < keys.length; ++j)
            keys[j].highlighted = j === next
        return true
    }
    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && current >= 0) {
        keys[current].clicked(keys[current].text)
        return true
    }
    return false
}
