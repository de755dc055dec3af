.pragma library

// Application ids
var APP_ID_SYSTEM = "SYSTEM"
var APP_ID_SYSTEM_SETTINGS = "SYSTEMSETTINGS"
var APP_ID_MESSAGE = "MESSAGE"
var APP_ID_PON = "PON"
var APP_ID_XGPON = "XGPON"
var APP_ID_RAZEDU = "RAZEDU"
var APP_ID_ZOV = "ZOV"
var APP_ID_MEAS_DATA = "MEASDATA"
var APP_ID_LASER = "LASER"
var APP_ID_BBPOW = "BBPOW"
var APP_ID_BBPOWFULL = "BBPOWFULL"

// Layers (z values)
var middleLayer = 50
var applicatonPurposeLayer = 20
var onScreenArrowLayer = 21
var onScreenMenuLayer = 80
var onScreenListMenuLayer = 81
var dialogLayer = 82
var messageDialogLayer = 83
var backIndicatorLayer = 84
var viewLoadingLayer = 85
var splashLayer = 99

var statusBarHeight = 23
var autoHighlight = true
var backBehaviourStack = true
var pressDelay = 250
var statusBarSeparatorString = " > "

// First-generation palette
var palettePrimaryColor = "#B968FF"
var palettePrimaryColorLight1 = "#CB8EFF"
var palettePrimaryColorLight2 = "#D9ACFF"
var palettePrimaryColorDark = "#6922A6"
var palettePrimaryColorGrey = "#986BBF"
var paletteMenuBackgroundColor = "#303c48"
var paletteComplementaryColor = "#febf23"
var palettePurpleBackgroundColor = "#291337"
