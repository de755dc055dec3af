.pragma library
// The colour and picture of a power text: the verdicts in their colours with their signs,
// everything else (levels, "HIGH", "LOW", "--") black without a picture.
function colour(text) {
    if (text === "OVER" || text === "FAIL")
        return "red"
    if (text === "PASS")
        return "green"
    if (text === "WARN")
        return "yellow"
    return "black"
}

function icon(text) {
    if (text === "OVER" || text === "FAIL")
        return "ICONS/icons/icons-black-old/298-circlex-red@2x.png"
    if (text === "PASS")
        return "ICONS/icons/icons-black-old/258-checkmark-green@2x.png"
    if (text === "WARN")
        return "ICONS/icons/icons-black-old/184-warning-yellow@2x.png"
    return ""
}
