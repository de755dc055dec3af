.pragma library

// Names and descriptions inside the styled texts of notifications and dialogs: their markup
// characters become entities, so a name is always shown as written.
function escaped(text) {
    if (text === undefined || text === null)
        return ""
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
}
