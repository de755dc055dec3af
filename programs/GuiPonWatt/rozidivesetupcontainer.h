#ifndef ROZIDIVESETUPCONTAINER_H
#define ROZIDIVESETUPCONTAINER_H

#include "ponmetersetupcontainer.h"

class ActionContainer;
class StorageElement;

// Context object "setupcontainer" of the PON meter GUI over MeasPonWatt's three wavelengths:
// the shared PON meter settings, with this GUI's more menu and stored-result rows.
class ROZIdiveSetupContainer : public PonMeterSetupContainer
{
    Q_OBJECT

public:
    explicit ROZIdiveSetupContainer(ActionContainer *actions);

    // The bus service of MeasPonWatt.
    static QString serviceName();
    // Fiber id and internal id of a stored-result descriptor ("<fiber id>.<internal id>").
    static void splitDescriptor(const QString &descriptor, QString &fiberID, QString &internalID);
    // One table row from the answer of ":STOR:RD?"; the date format name and the 24-hour flag
    // format its time stamp. A value field that is no number counts as 0.
    static StorageElement *rowFromRecord(const QString &answer, const QString &dateFormat, bool h24);

public slots:
    void updateMoreMenuSelectionModel() override;

protected:
    StoredResultElement *storageRow(const QString &reply, const QString &dateFormatName, bool h24) const override;
};

#endif
