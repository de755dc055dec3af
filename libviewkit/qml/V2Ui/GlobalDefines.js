.pragma library
// Application ids the framework components switch between.
var APP_ID_SYSTEM = "SYSTEM";
var APP_ID_RAZEDU = "RAZEDU";
var APP_ID_ZOV = "ZOV";
