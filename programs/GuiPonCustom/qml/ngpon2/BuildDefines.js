.pragma library

// What the views of the NG-PON2 build show differently from those of the PONCUST build.

var locationTexts = ["ONT -> US", "OLT -> DS", "RF Video"]

// [shown name, value]
var ponTypes = [["B-PON + Video", "B-PON"], ["G-PON + Video", "G-PON"], ["NG-PON2", "NG-PON2"]]
var locations = [["FDH", "FDH"], ["FDT", "FDT"], ["ONT", "ONT"], ["Anywhere (measurement results)", "Anywhere"]]

// [shown name, value, shown]
function vendors(ponType, location) {
    var co = location === "CO"
    return [["Arris", "Arris", !(ponType === "NG-PON2" || co)],
            ["Tellabs", "Tellabs", ponType === "B-PON" && !co],
            ["Nokia", "Nokia", ponType === "G-PON" && !co],
            ["N/A", "NA", co || ponType === "NG-PON2"]]
}

var verdictIconFolder = "ICONS/icons/icons-black/"
var checkmarkWhite = "ICONS/icons/icons-white/258-checkmark.png"
var checkmarkBlack = "ICONS/icons/icons-black/258-checkmark.png"

// Both texts of a descriptor cell: 14 pixels for a value of more than six characters, else 16.
function descriptorFontSize(value) { return value.length > 6 ? 14 : 16 }

// With two wavelengths the third column of the threshold grid stays, disabled and nearly invisible.
var keepThirdThresholdColumn = true
