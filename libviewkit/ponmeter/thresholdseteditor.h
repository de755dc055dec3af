#ifndef THRESHOLDSETEDITOR_H
#define THRESHOLDSETEDITOR_H

#include "viewkit_export.h"

#include <QObject>
#include <QString>

class PonMeterActionContainer;
class PonMeterSetupContainer;

// What a PON meter's threshold-set editor does with the sets, for its view: save the active set
// under a new name, choose another set, delete the active set, keep the active set's edits. Each
// operation answers with an outcome word that the view turns into its message:
//   "done"     the process took it;
//   "ignored"  nothing to do (an empty name);
//   "exists"   a set of that name exists already;
//   "failed"   the process refused it or did not answer: nothing was changed;
//   "reset"    "default" was deleted: the process wrote it anew with initial values;
//   "unsaved"  another set was chosen, but the edits of the set left could not be saved.
class VIEWKIT_EXPORT ThresholdSetEditor : public QObject
{
    Q_OBJECT

public:
    ThresholdSetEditor(PonMeterSetupContainer *setup, PonMeterActionContainer *actions, QObject *parent = nullptr);

    // Saves the active set, then its thresholds as the set name, which becomes the active set.
    Q_INVOKABLE QString saveAs(const QString &name);
    // Saves the active set, then makes name the active set ("failed": the process did not take
    // the name as the active set).
    Q_INVOKABLE QString select(const QString &name);
    // Deletes the active set.
    Q_INVOKABLE QString deleteActive();
    // Saves the active set (leaving the editor).
    Q_INVOKABLE QString saveActive();

private:
    bool exists(const QString &name) const;

    PonMeterSetupContainer *m_setup;
    PonMeterActionContainer *m_actions;
};

#endif
