import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The job-management tab of the main page: its tiles to the management pages.
FocusScope {
    id: jobManagementTab
}
