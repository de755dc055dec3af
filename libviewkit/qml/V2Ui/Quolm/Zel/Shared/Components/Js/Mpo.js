.pragma library

// The fiber order of the far connector for a polarity: "A" keeps the order, "B" reverses it,
// "C" swaps neighbouring pairs (1 and 2, 3 and 4, ...). Any other polarity keeps the order.
function mappedFibers(polarity, fibers) {
    var out = fibers.slice()
    if (polarity === "B") {
        out.reverse()
    } else if (polarity === "C") {
        for (var i = 0; i + 1 < out.length; i += 2) {
            var t = out[i]
            out[i] = out[i + 1]
            out[i + 1] = t
        }
    }
    return out
}
