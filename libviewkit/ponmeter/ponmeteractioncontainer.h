#ifndef PONMETERACTIONCONTAINER_H
#define PONMETERACTIONCONTAINER_H

#include "actioncontainer.h"

#include <QString>
#include <QStringList>

// The action container that the PON power meter GUIs share: the present powers as references,
// saving and deleting threshold sets. Each is one remote command to the measurement process;
// each tells whether the process took it (a bus failure or any answer means it did not).
class VIEWKIT_EXPORT PonMeterActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    // className names the program's container in the debug line of Abs2Ref().
    PonMeterActionContainer(const QString &service, const QString &className);
    ~PonMeterActionContainer() override;

    // ":SENS:ABS:TO:REF": a caller that switches to relative mode afterwards checks this first.
    Q_INVOKABLE bool Abs2Ref();
    // ":SENS:THRS:SAVE" and ":SENS:THRS:DEL" with the set name.
    Q_INVOKABLE bool SaveThrs(QString name);
    Q_INVOKABLE bool DeleteThrs(QString name);

protected:
    // Sends a command; true when the process answered it without an error or any text.
    bool command(const QString &name, const QStringList &parameters);

private:
    QString m_className;
};

#endif
