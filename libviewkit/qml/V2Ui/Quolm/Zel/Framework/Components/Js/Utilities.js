.pragma library

// The text of the first model item whose value is strictly equal to the given one.
function textFromValues(value, modelItemList) {
    if (value === undefined || !modelItemList)
        return "";
    for (var i = 0; i < modelItemList.length; ++i) {
        if (modelItemList[i].value === value)
            return modelItemList[i].text;
    }
    console.log("ERROR textFromValues(): value not found in modelItemList!");
    return "";
}
