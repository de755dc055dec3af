.pragma library

// Names typed on the instrument or received from the partner unit, shown inside styled text:
// their markup characters become entities, so a name is always shown as written.
function escaped(text) {
    if (text === undefined || text === null)
        return ""
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
}

// A number with the given decimals, or the text as it is when it is not a number.
function fixed(value, decimals) {
    var n = Number(value)
    if (value === "" || value === undefined || value === null || !isFinite(n))
        return value === undefined || value === null ? "" : String(value)
    return n.toFixed(decimals)
}

// A value with its unit ("2.35 dB", "<0.0 m"); a text without a number ("N/A", nothing yet)
// stays as it is.
function withUnit(text, unit) {
    var s = text === undefined || text === null ? "" : String(text)
    return /[0-9]/.test(s) && unit ? s + " " + unit : s
}

// The text of the selection entry whose value is the given one; the value itself when none is.
function textFromValues(value, items) {
    for (var i = 0; items && i < items.length; ++i)
        if (items[i].value === value)
            return items[i].text
    return value === undefined || value === null ? "" : String(value)
}

// Whether the views run in GuiCert (first generation, MeasCert): its adapter has the reference age,
// the reference cord length and the stored-test detail.
function isFirstGeneration(adapter) {
    return typeof adapter.storageMapDataModelItem === "function"
}

// A name for a notification or a question: at most 40 characters (longer ones end in "..."),
// escaped for styled text.
function shown(text) {
    var s = text === undefined || text === null ? "" : String(text)
    return escaped(s.length > 40 ? s.substring(0, 37) + "..." : s)
}

// The number of tests among the stored records: a test stores one record per wavelength, all
// under one label and one time stamp. A record without a time stamp counts on its own.
function storedTestCount(entries) {
    if (!entries)
        return 0
    var seen = {}
    var count = 0
    for (var i = 0; i < entries.length; ++i) {
        var e = entries[i]
        if (!e)
            continue
        var key = e.timeStamp ? JSON.stringify([e.labelName, e.timeStamp]) : "#" + i
        if (!seen.hasOwnProperty(key)) {
            seen[key] = true
            ++count
        }
    }
    return count
}
