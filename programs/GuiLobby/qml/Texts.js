.pragma library

// Text from outside (network and device names, ...) for a Text item that interprets markup:
// escaped and marked up as a whole, so it always shows exactly as written.
function plain(text) {
    if (text === undefined || text === null)
        return ""
    var s = String(text)
    if (s === "")
        return ""
    return "<span>" + s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/"/g, "&quot;") + "</span>"
}
