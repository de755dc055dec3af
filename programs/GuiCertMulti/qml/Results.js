.pragma library

// Helpers of the result views: the per-fiber lists of the adapter's result maps as numbers for
// the MPO fiber drawings, the colour rule of a result, the polarity warning of a wavelength.

// The "loss" texts of a list of fiber maps as numbers; a text that is no number ("N/A", "LOW",
// "HIGH") is NaN, which the drawings show as a fiber without a value.
function lossNumbers(list) {
    var out = []
    if (!list)
        return out
    for (var i = 0; i < list.length; ++i) {
        var v = list[i] && list[i].loss !== undefined ? parseFloat(list[i].loss) : NaN
        out.push(isFinite(v) ? v : NaN)
    }
    return out
}

// A value text with its unit; a text that holds no number ("HIGH", "LOW", "N/A") stands alone.
function withUnit(text, unit) {
    var t = text === undefined || text === null ? "" : String(text)
    return /[0-9]/.test(t) ? t + " " + unit : t
}

// Red when failed, green when passed, the primary text colour otherwise; disabled when not valid.
function colourOf(result, style) {
    if (!result || result.isValid === false)
        return style.primaryTextColorDisabled
    return result.isFail ? style.colorRedMedium : result.isPass ? style.colorGreenMedium : style.primaryTextColor
}

// Colour of a stored evaluation text.
function evaluationColour(evaluation, style) {
    return evaluation === "PASS" ? style.colorGreenMedium : evaluation === "FAIL" ? style.colorRedMedium
                                                                                 : style.primaryTextColorDisabled
}

// The length limit (metres) in the view's unit with one decimal.
function lengthLimitText(metres, unit) {
    var v = Number(metres)
    if (!isFinite(v))
        return "N/A"
    return (unit === "ft" ? v * 3.28084 : v).toFixed(1) + " " + unit
}
