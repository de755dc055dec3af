#ifndef POWERMETERSETTINGS_H
#define POWERMETERSETTINGS_H

#include "setupproxies.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;

// What the setup containers of both broadband power meter GUIs read and write alike: one proxy
// per setting of the measurement process, kept by path and created in the order asked for; the
// reads and writes by kind (nothing cached, a failed read gives the proxy's default); and the
// wavelength table of the four map settings /SENS_WLEN_TBL, ..._REF, ..._LMT and ..._SHOW, keyed
// by the wavelength in nm as decimal text.
class PowerMeterSettings : public SetupProxies
{
public:
    explicit PowerMeterSettings(const QString &service);

    // The proxies by kind (SetupProxies: choice, integer, number, flag, map).

    // Enumeration: the text of the current entry; a write sends the text.
    QString text(const QString &path);
    void setText(const QString &path, const QString &value);
    int intValue(const QString &path);
    void setIntValue(const QString &path, int value);
    int intMax(const QString &path);
    int intMin(const QString &path);
    // A level setting as power text (+03.50, -12.00); a written text that is no number sends 0.
    QString level(const QString &path);
    void setLevel(const QString &path, const QString &value);
    double doubleMax(const QString &path);
    double doubleMin(const QString &path);
    bool boolValue(const QString &path);
    void setBoolValue(const QString &path, bool value);
    QStringList keys(const QString &path);

    // The wavelength table.
    QStringList tableKeys() { return keys(tablePath()); }
    bool shown(const QString &key);
    // One LambdaTableElement per key (wlen, reference, show, limit set in this order).
    QList<QObject *> tableRows();
    // One SelectionElement per shown key ("<key> nm"), then the entry that asks for a
    // wavelength (value "-1") named enterText.
    QList<QObject *> selectionRows(const QString &enterText);
    void addWavelength(int wlen);
    void deleteWavelength(int wlen);
    void setTableReference(int wlen, double dBm);
    void setTableLimit(int wlen, double dBm);
    void setTableShow(int wlen, bool show);
    // Wires the show-flag changes of the table to the container's slots (by name): the two
    // rebuilds and autoEnableShowWlenTableSetupChanged(), or, while the table view applies its
    // own toggle (`ownToggle`), the rebuild of the wavelength menu and that slot only, so that
    // the table keeps its rows and current row while the menu follows the flag.
    void wireShowChanges(QObject *container, bool ownToggle);
    // The same, logged as "<className>::setShowWlenTableUpdate() enable: true|false"; `enable`
    // false is the table view's own toggle.
    void switchShowRelay(QObject *container, const QString &className, bool enable);
    // A list rebuilt: the new rows read, the old ones deleted at once.
    void replaceTableRows(QList<QObject *> &rows);
    void replaceSelectionRows(QList<QObject *> &rows, const QString &enterText);

    // The next shown wavelength after `current` in `keys`, as the two programs step through
    // the table; -1 when `current` is not a key or nothing is to be selected.
    // Four-wavelength meter: every key is visited at most once, the start last.
    static int nextShownVisitOnce(const QStringList &keys, const QString &current,
                                  const std::function<bool(const QString &)> &shown);
    // Single-wavelength meter: the search stops after its second wrap to the first key.
    static int nextShownTwoWraps(const QStringList &keys, const QString &current,
                                 const std::function<bool(const QString &)> &shown);

    static QString tablePath() { return QStringLiteral("/SENS_WLEN_TBL"); }
    static QString referencePath() { return QStringLiteral("/SENS_WLEN_TBL_REF"); }
    static QString limitPath() { return QStringLiteral("/SENS_WLEN_TBL_LMT"); }
    static QString showPath() { return QStringLiteral("/SENS_WLEN_TBL_SHOW"); }

private:
    double mapNumber(const QString &path, const QString &key);
};

// Deletes the rows of a model list at once and empties it.
void deleteModelRows(QList<QObject *> &rows);

#endif
