#ifndef PONCUSTOMERSETUPCONTAINER_H
#define PONCUSTOMERSETUPCONTAINER_H

#include "ponmetersetupcontainer.h"

#include <QString>

class ActionContainer;
class SetupEnumInterface;

// The "setupcontainer" of the PON customer GUI: the shared PON meter settings of a
// three-wavelength meter (on the build's wavelength paths) and the four threshold-set
// selections (location, PON type, splitter type, vendor).
class PONCustomerSetupContainer : public PonMeterSetupContainer
{
    Q_OBJECT
    Q_PROPERTY(QString thrsLocation READ thrsLocation WRITE setThrsLocation NOTIFY thrsLocationChanged)
    Q_PROPERTY(QString thrsPonType READ thrsPonType WRITE setThrsPonType NOTIFY thrsPonTypeChanged)
    Q_PROPERTY(QString thrsSplitterType READ thrsSplitterType WRITE setThrsSplitterType NOTIFY thrsSplitterTypeChanged)
    Q_PROPERTY(QString thrsVendor READ thrsVendor WRITE setThrsVendor NOTIFY thrsVendorChanged)

public:
    explicit PONCustomerSetupContainer(ActionContainer *actions);
    ~PONCustomerSetupContainer() override;

    QString thrsLocation() const { return enumText(m_selection[Location]); }
    void setThrsLocation(const QString &value) { setEnumText(m_selection[Location], value); }
    QString thrsPonType() const { return enumText(m_selection[PonType]); }
    void setThrsPonType(const QString &value) { setEnumText(m_selection[PonType], value); }
    QString thrsSplitterType() const { return enumText(m_selection[SplitterType]); }
    void setThrsSplitterType(const QString &value) { setEnumText(m_selection[SplitterType], value); }
    QString thrsVendor() const { return enumText(m_selection[Vendor]); }
    void setThrsVendor(const QString &value) { setEnumText(m_selection[Vendor], value); }

public slots:
    void updateMoreMenuSelectionModel() override;

signals:
    void thrsLocationChanged();
    void thrsPonTypeChanged();
    void thrsSplitterTypeChanged();
    void thrsVendorChanged();

protected:
    StoredResultElement *storageRow(const QString &reply, const QString &dateFormatName, bool h24) const override;

private:
    enum Selection { Location, PonType, SplitterType, Vendor, SelectionCount };
    static QString enumText(SetupEnumInterface *proxy);
    static void setEnumText(SetupEnumInterface *proxy, const QString &value);

    SetupEnumInterface *m_selection[SelectionCount] = {};
};

#endif
