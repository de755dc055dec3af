.pragma library

// Outside texts (project, label-list, cable-set and test-profile names) shown inside styled
// text: their markup characters become entities, so a name is always shown as written.
function escaped(text) {
    if (text === undefined || text === null)
        return ""
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
}
