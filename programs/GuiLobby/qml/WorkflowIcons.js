.pragma library

// The state icon of a label or test from its completion and result ("" for none). The untested
// icon's colour folder is chosen by the caller.
function stateIcon(style, completion, result, size, untestedPath) {
    if (completion === 0)
        return untestedPath + "icon_untested_" + size + ".png"
    if (result !== "PASS" && result !== "FAIL")
        return ""
    var path = result === "PASS" ? style.iconPathGreenMedium : style.iconPathRedMedium
    if (completion === 100)
        return path + (result === "PASS" ? "icon_pass_" : "icon_fail_") + size + ".png"
    return path + "icon_in-progress_" + size + ".png"
}
