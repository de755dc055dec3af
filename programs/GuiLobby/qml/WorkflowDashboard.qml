import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0

// The dashboard of a workflow project, shown on the main page in place of the application tiles.
FocusScope {
    id: workflowDashboard
}
