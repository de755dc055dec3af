.pragma library

// Classification and marker position of the result bar graphs. Values come as texts: a number,
// or "LOW", "HIGH", "N/A".

function isNumber(text) {
    return String(text).trim() !== "" && isFinite(Number(text))
}

// The flags of a bar graph for its value, mode and limits.
function classify(value, mode, minValue, maxValue, lowerThreshold, upperThreshold) {
    var f = { low: value === "LOW", high: value === "HIGH", invalid: value === "N/A", under: false, inside: false,
              over: false, thresholdInvalid: false, showRange: false, showThresholds: false }
    if (mode === "power_pass_fail" || mode === "loss_pass_fail") {
        if (!isNumber(lowerThreshold) || !isNumber(upperThreshold)) {
            f.showRange = true
            f.thresholdInvalid = true
        } else {
            f.showThresholds = true
            if (!f.low && !f.high && !f.invalid) {
                var v = Number(value)
                if (v < Number(lowerThreshold))
                    f.under = true
                else if (v > Number(upperThreshold))
                    f.over = true
                else
                    f.inside = true
            }
        }
    } else {
        f.showRange = true
    }
    return f
}

// Where v lies in the section [a, b] of the given width, from the section's start, rounded. A
// section whose ends are equal (or not numbers) has no scale: the marker goes to its start, middle
// or end for a value below, at or above it, so it stays on the bar.
function along(v, a, b, width) {
    var span = b - a
    if (!isFinite(span) || !isFinite(v) || span === 0) {
        if (!isFinite(v) || !isFinite(a) || !isFinite(b))
            return 0
        return v < a ? 0 : v > b ? width : Math.round(width / 2)
    }
    return Math.round((v - a) * width / span)
}

// The marker position on a bar of width w with under and over sections u and o.
function position(f, value, minValue, maxValue, lowerThreshold, upperThreshold, w, u, o) {
    if (f.low || f.invalid)
        return 0
    var v = Number(value), min = Number(minValue), max = Number(maxValue)
    if (!f.showThresholds)
        return f.high ? w : along(v, min, max, w)
    var lo = Number(lowerThreshold), up = Number(upperThreshold)
    if (f.under)
        return along(v, min, lo, u)
    if (f.inside)
        return u + along(v, lo, up, w - u - o)
    if (f.over)
        return w - o + along(v, up, max, o)
    return w
}

// The look of a small bar graph: "LOW", "HIGH", "INVALID", "NO_PASS_FAIL", "NO_THRESHOLDS",
// "UNDER", "IN" or "OVER"; in an unknown mode the previous look stays.
function smallState(previous, value, mode, minValue, maxValue, lowerThreshold, upperThreshold) {
    if (!isNumber(value))
        return value === "LOW" ? "LOW" : value === "HIGH" ? "HIGH" : "INVALID"
    if (mode === "power" || mode === "loss")
        return isNumber(minValue) && isNumber(maxValue) ? "NO_PASS_FAIL" : "INVALID"
    if (mode === "power_pass_fail" || mode === "loss_pass_fail") {
        if (!isNumber(lowerThreshold) || !isNumber(upperThreshold))
            return "NO_THRESHOLDS"
        var v = Number(value)
        return v < Number(lowerThreshold) ? "UNDER" : v > Number(upperThreshold) ? "OVER" : "IN"
    }
    return previous
}

// The marker position of a small bar graph of width w with under and over sections u and o.
function smallPosition(state, mode, value, minValue, maxValue, lowerThreshold, upperThreshold, w, u, o) {
    if (state === "LOW" || state === "INVALID")
        return 0
    var v = Number(value), min = Number(minValue), max = Number(maxValue)
    if (mode === "power" || mode === "loss" || state === "NO_THRESHOLDS")
        return state === "HIGH" ? w : along(v, min, max, w)
    var lo = Number(lowerThreshold), up = Number(upperThreshold)
    if (state === "UNDER")
        return along(v, min, lo, u)
    if (state === "IN")
        return u + along(v, lo, up, w - u - o)
    if (state === "OVER")
        return w - o + along(v, up, max, o)
    return w
}

// The unit of a display mode.
function unit(mode) {
    return mode === "loss" || mode === "loss_pass_fail" ? "dB" : "dBm"
}
