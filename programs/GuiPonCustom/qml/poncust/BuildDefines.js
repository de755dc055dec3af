.pragma library

// What the views of the PONCUST build show differently from those of the NG-PON2 build.

var locationTexts = ["ONT", "OLT", "RF Video"]

// [shown name, value]
var ponTypes = [["B-PON", "B-PON"], ["G-PON", "G-PON"]]
var locations = [["FDH", "FDH"], ["FDT", "FDT"], ["ONT", "ONT"]]

// [shown name, value, shown]
function vendors(ponType, location) {
    return [["Motorola", "Motorola", true],
            ponType === "B-PON" ? ["Tellabs", "Tellabs", true] : ["Alcatel-Lucent", "Alcatel-Lucent", true]]
}

var verdictIconFolder = "ICONS/icons/icons-black-old/"
var checkmarkWhite = "ICONS/icons/icons-white-old/258-checkmark.png"
var checkmarkBlack = "ICONS/icons/icons-black-old/258-checkmark.png"

// The descriptor cells keep the default font size.
function descriptorFontSize(value) { return 0 }

// With two wavelengths the third column of the threshold grid is removed.
var keepThirdThresholdColumn = false
