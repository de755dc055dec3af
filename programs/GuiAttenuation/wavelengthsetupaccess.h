#ifndef WAVELENGTHSETUPACCESS_H
#define WAVELENGTHSETUPACCESS_H

#include "setupproxies.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class SetupArrayItemInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupStringInterface;
class StoredRecord;
class StoredResultElement;

// What the setup containers of the loss test and return-loss GUIs read and write alike: one
// proxy per setting of the measurement process, kept by path, the per-laser array elements (0
// or false beyond the array, never read past the returned list), level texts, the laser menu,
// the wavelength table and the texts of a stored-result row. Nothing is cached.
class WavelengthSetupAccess : public SetupProxies
{
public:
    // `appId`: the measurement process's application id (service com.norv.wyx.app.<lower case>).
    explicit WavelengthSetupAccess(const QString &appId);

    // Proxies, created in the order of the calls (SetupProxies).
    SetupStringInterface *text(const QString &path) { return stringSetting(path); }

    // Element n (from 1) of an array setting: 0 / false when the array is shorter or the read
    // fails.
    int arrayInt(const QString &path, int n);
    bool arrayBool(const QString &path, int n);
    double arrayDouble(const QString &path, int n);
    int arraySize(const QString &path);
    // Every element of an array as decimal text.
    QStringList arrayTexts(const QString &path);
    bool setArrayBool(const QString &path, int n, bool value);
    // A level setting as text (+03.50, -12.00) and a text written to it (no number: 0).
    QString level(const QString &path);
    void setLevel(const QString &path, const QString &value);
    bool boolValue(const QString &path);
    void setBoolValue(const QString &path, bool value);
    int intValue(const QString &path);

    // Connects the proxy's signal to each of the receiver's signals or slots (by signature,
    // "wlen1Changed()"), in the order given.
    void relay(const QString &path, const char *proxySignal, QObject *receiver, const QStringList &targets);

    // The laser menu: a check-box row per element of /SOUR_WLEN, "<wavelength> nm" followed by
    // the row's suffix (none when `suffixes` is shorter), checked as /SOUR_ENAB_WLEN says.
    QList<QObject *> laserRows(const QStringList &suffixes);
    // The wavelength table: a row per key of /SENS_WLEN_TBL with the reference and limit texts.
    QList<QObject *> wavelengthRows();
    // The output names of the lasers 1 to 4 for the loss test's menu: the name of output 1 or 2
    // as /SOUR_OUTP_WLEN says, "--" otherwise.
    QStringList outputNames();

    // The texts of a stored loss or return-loss result into a row.
    static void fillStoredRow(StoredResultElement *row, const StoredRecord &record, const QString &dateFormat, bool h24);
};

// Deletes the rows of a model list at once and empties it.
void deleteRows(QList<QObject *> &rows);

#endif
