#include "rozidivesetupcontainer.h"

#include "setupdoubleinterface.h"
#include "setupstringinterface.h"
#include "storageelement.h"

ROZIdiveSetupContainer::ROZIdiveSetupContainer(ActionContainer *actions)
    : PonMeterSetupContainer(serviceName(), actions, 3)
{
    for (SetupDoubleInterface *reference : {m_reference[0], m_reference[1], m_reference[2]})
        connect(reference, &SetupDoubleInterface::setupChanged, this, &ROZIdiveSetupContainer::updateMoreMenuSelectionModel);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &ROZIdiveSetupContainer::updateMoreMenuSelectionModel);

    updateThrsSelectionModel();
    updateMoreMenuSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

QString ROZIdiveSetupContainer::serviceName()
{
    return QStringLiteral("com.norv.wyx.app.") + QStringLiteral("PON").toLower();
}

void ROZIdiveSetupContainer::updateMoreMenuSelectionModel()
{
    QList<QObject *> entries;
    entries << menuEntry(tr("Threshold Set"), QStringLiteral("enum"), thresholdSetName(), QStringLiteral("186-ruler.png"));
    entries << menuEntry(tr("Edit Threshold Sets"), QStringLiteral("more"), QString(), QStringLiteral("187-pencil.png"));
    const int count = wlenNumber() == 3 ? 3 : 2;
    for (int i = 0; i < count; ++i)
        entries << menuEntry(tr("Reference") + QLatin1Char(' ') + QString::number(wlen(i)) + QLatin1Char(' ') + tr("nm"),
                             QStringLiteral("double"), reference(i) + QStringLiteral(" dBm"),
                             QStringLiteral("138-scales.png"));
    entries << menuEntry(tr("Measurement Data"), QStringLiteral("more"), QString(), QStringLiteral("33-cabinet.png"));
    entries << menuEntry(tr("Info"), QStringLiteral("more"), QString(), QStringLiteral("442-information-symbol1.png"));
    setMoreMenu(entries);
}

void ROZIdiveSetupContainer::splitDescriptor(const QString &descriptor, QString &fiberID, QString &internalID)
{
    StoredRecord::splitName(descriptor, fiberID, internalID);
}

StorageElement *ROZIdiveSetupContainer::rowFromRecord(const QString &answer, const QString &dateFormat, bool h24)
{
    auto *row = new StorageElement;
    row->setPonTexts(StoredRecord(answer, StoredRecord::NoNumberIsZero), dateFormat, h24);
    return row;
}

StoredResultElement *ROZIdiveSetupContainer::storageRow(const QString &reply, const QString &dateFormatName, bool h24) const
{
    return rowFromRecord(reply, dateFormatName, h24);
}
