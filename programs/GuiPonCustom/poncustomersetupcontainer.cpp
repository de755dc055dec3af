#include "poncustomersetupcontainer.h"

#include "listelements.h"
#include "poncustomerbuild.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupstringinterface.h"
#include "storageelement.h"

PONCustomerSetupContainer::PONCustomerSetupContainer(ActionContainer *actions)
    : PonMeterSetupContainer(PonCustomerBuild::service(), actions, 3, QStringLiteral(PONCUSTOMER_PATH_PREFIX))
{
    const char *const paths[] = {"/THRS_LCTN", "/THRS_PON_TYPE", "/THRS_SPLT_TYPE", "/THRS_VNDR"};
    for (int i = 0; i < SelectionCount; ++i)
        m_selection[i] = makeProxy<SetupEnumInterface>(QString::fromLatin1(paths[i]));

    using C = PONCustomerSetupContainer;
    for (int i = 0; i < 3; ++i)
        connect(m_reference[i], &SetupDoubleInterface::setupChanged, this, &C::updateMoreMenuSelectionModel);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &C::updateMoreMenuSelectionModel);
    connect(m_selection[Location], &SetupEnumInterface::setupChanged, this, &C::thrsLocationChanged);
    connect(m_selection[PonType], &SetupEnumInterface::setupChanged, this, &C::thrsPonTypeChanged);
    connect(m_selection[SplitterType], &SetupEnumInterface::setupChanged, this, &C::thrsSplitterTypeChanged);
    connect(m_selection[Vendor], &SetupEnumInterface::setupChanged, this, &C::thrsVendorChanged);

    updateThrsSelectionModel();
    updateMoreMenuSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

PONCustomerSetupContainer::~PONCustomerSetupContainer()
{
    for (SetupEnumInterface *proxy : m_selection)
        delete proxy;
}

QString PONCustomerSetupContainer::enumText(SetupEnumInterface *proxy)
{
    const QDBusReply<QString> reply = proxy->getString();
    return reply.isValid() ? reply.value() : QString();
}

void PONCustomerSetupContainer::setEnumText(SetupEnumInterface *proxy, const QString &value)
{
    proxy->setValue(value);
}

void PONCustomerSetupContainer::updateMoreMenuSelectionModel()
{
    const struct {
        const char *name;
        const char *icon;
    } entries[] = {{QT_TR_NOOP("View Threshold Set"), "186-ruler.png"},
                   {QT_TR_NOOP("Measurement Data"), "33-cabinet.png"},
                   {QT_TR_NOOP("Info"), "442-information-symbol1.png"}};
    QList<QObject *> menu;
    for (const auto &entry : entries)
        menu << menuEntry(tr(entry.name), QStringLiteral("more"), QString(), QLatin1String(entry.icon));
    setMoreMenu(menu);
}

StoredResultElement *PONCustomerSetupContainer::storageRow(const QString &reply, const QString &dateFormatName,
                                                           bool h24) const
{
    const StoredRecord record(reply);
    auto *row = new StorageElement;
    row->setPonTexts(record, dateFormatName, h24);
    row->setProperty("ponType", record.field(QStringLiteral("/THRS_PON_TYPE"), 1));
    row->setProperty("location", record.field(QStringLiteral("/THRS_LCTN"), 1));
    row->setProperty("splitterType", record.field(QStringLiteral("/THRS_SPLT_TYPE"), 1));
    row->setProperty("vendor", record.field(QStringLiteral("/THRS_VNDR"), 1));
    return row;
}
