.pragma library
.import "GlobalDefines.js" as GlobalDefines

// Icon folders
var iconPathStatusBar = "qrc:/ICONS/icons/icons-white/"
var iconPathStatusBarDark = "qrc:/ICONS/icons/icons-grey-superdark/"
var iconPathStatusBarRed = "qrc:/ICONS/icons/icons-red-medium/"
var iconPathStatusBarYellow = "qrc:/ICONS/icons/icons-yellow-medium/"
var iconPathMenu = "qrc:/ICONS/icons/icons-grey-dark/"
var iconPathMenuInverted = "qrc:/ICONS/icons/icons-white/"
var iconPathApplication = "qrc:/ICONS/icons/icons-blue-light/"

// Base colours
var white = "#ffffff"
var black = "#000000"
var superDuperLightGrey = "#f0f0f0"
var superLightGrey = "#e0e0e0"
var lightGrey = "#cccccc"
var middleGrey = "#999999"
var darkGrey = "#666666"
var superDarkGrey = "#333333"
var lightBlue = "#6fb1ea"
var middleBlue = "#1576c9"
var darkBlue = "#0d4a7e"
var lightPurple = "#cb8eff"
var middlePurple = "#8a3fcf"
var darkPurple = "#200020"
var lightGreen = "#8fd9a0"
var middleGreen = "#2cb34a"
var darkGreen = "#1c7430"
var yellow = "#ffb500"
var orange = "#f07800"
var lightRed = "#f27d97"
var middleRed = "#e00035"
var darkRed = "#9a0025"

// Role colours
var applicationBackground = superDuperLightGrey
var applicationBackgroundPurple = darkPurple
var applicationText = black
var applicationTextInverted = white
var applicationTextDisabled = middleGrey
var applicationHighlight = middleBlue
var applicationHighlightText = white
var applicationSeparator = lightGrey
var statusBarBackground = superDarkGrey
var statusBarText = white
var menuBackground = white
var menuButtonBackground = superLightGrey
var menuButtonPressed = middleBlue
var menuButtonText = superDarkGrey
var menuButtonTextDisabled = middleGrey
var listBackground = white
var listHighlight = middleBlue
var listText = black
var listTextHighlighted = white
var listSubText = darkGrey
var dialogBackground = white
var dialogBorder = middleGrey
var dialogHeader = middleBlue
var dialogHeaderText = white
var dialogShade = "#80000000"
var keyBackground = superLightGrey
var keyHighlight = middleBlue
var keyText = black
var keyTextHighlighted = white
var scrollBar = middleGrey
var tableHeader = superLightGrey
var tableHeaderText = superDarkGrey
var passColor = middleGreen
var failColor = middleRed
var warningColor = yellow
var laserOnRed = middleRed
var laserOnYellow = yellow
var batteryOk = middleGreen
var batteryLow = middleRed
var loadingBackground = "#c0000000"

// Font sizes (pixels, before magnification)
var fontSizeTiny = 10
var fontSizeSmall = 12
var fontSizeNormal = 14
var fontSizeLarge = 17
var fontSizeHuge = 24
var fontSizeStatusBar = 13

// Sizes
var statusBarHeight = GlobalDefines.statusBarHeight
var menuButtonHeight = 36
var listRowHeight = 32
var dialogMargin = 10
