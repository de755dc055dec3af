#ifndef MICROSCOPEACTIONCONTAINER_H
#define MICROSCOPEACTIONCONTAINER_H

#include "actioncontainer.h"

// Context object "actioncontainer" of the microscope GUI: the probe information and whether a
// stored result was tested, both asked of the GUI's own microscope process, besides the
// framework's commands.
class MicroScopeActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    explicit MicroScopeActionContainer(const QString &appId);

    // The answer to ":MICR:INFO?" as it comes (comma-separated fields); empty on any failure.
    Q_INVOKABLE QString RAzeduInfo();
    // Whether the stored result "<fiber id>.<internal id>" of the project groupName was tested:
    // true only for the answer "1" to ":STOR:EVAL:TYPE?".
    Q_INVOKABLE bool testedElement(QString groupName, QString fiberID);
    // The parameters testedElement sends: the project, the fiber id (dots kept) and the text after
    // the last dot; a name without a dot is sent whole.
    static QStringList evalTypeParameters(const QString &groupName, const QString &fiberID);
};

#endif
