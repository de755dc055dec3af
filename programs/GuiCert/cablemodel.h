#ifndef CABLEMODEL_H
#define CABLEMODEL_H

#include <QObject>
#include <QString>

class SetupMapListInterface;

// One cable of the process's cable list (/CBL_LIST), found by manufacturer and name. Every read
// asks the process; a write sets one field of the entry, and the change comes back through the
// list's change signal. A cable that is not in the list (position -1) reads empty and takes no
// writes.
class CableModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberType READ fiberType WRITE setFiberType NOTIFY fiberTypeChanged FINAL)
    Q_PROPERTY(QString manufacturer READ manufacturer WRITE setManufacturer NOTIFY manufacturerChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString refractiveIndex READ refractiveIndex WRITE setRefractiveIndex NOTIFY refractiveIndexChanged FINAL)

public:
    CableModel(SetupMapListInterface *cableListInterface, QObject *parent = nullptr);

    QString fiberType() const { return read("Type"); }
    QString manufacturer() const { return read("Manufacturer"); }
    QString name() const { return read("Name"); }
    QString refractiveIndex() const { return read("RefractionIndex"); }
    void setFiberType(const QString &value) { write("Type", value); }
    void setManufacturer(const QString &value) { write("Manufacturer", value); }
    void setName(const QString &value) { write("Name", value); }
    void setRefractiveIndex(const QString &value) { write("RefractionIndex", value); }

    // Points the model at another cable.
    void setCable(const QString &manufacturer, const QString &name);
    int position() const { return m_position; }

signals:
    void fiberTypeChanged();
    void manufacturerChanged();
    void nameChanged();
    void refractiveIndexChanged();

private slots:
#ifdef CERT_NEXT_CABLE_SLOTS
    void onSetupCertNextCblListChanged();
#else
    void onSetupCertCblListChanged();
#endif

private:
    void updatePosition();
    QString read(const char *key) const;
    void write(const char *key, const QString &value);

    SetupMapListInterface *m_cableList = nullptr;
    int m_position = -1;
    QString m_manufacturerKey;
    QString m_nameKey;
};

// The key of a cable in /CBL_LIST: manufacturer, an encoded comma and the name.
QString cableListKey(const QString &manufacturer, const QString &name);

// The cable-list proxy when it is usable for the cable models (not null, on /CBL_LIST); otherwise
// logs why in the name of `function` and answers null.
SetupMapListInterface *checkedCableListInterface(SetupMapListInterface *cableListInterface, const char *function);

#endif
