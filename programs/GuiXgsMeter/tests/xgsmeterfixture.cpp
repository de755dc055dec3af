// Test-only stand-in for the XG-PON measurement process: the framework's real setting and result
// components under the paths the XG-PON meter GUI binds, on the service
// com.norv.wyx.app.xgpon, with the process object's remote commands.
//
//     xgsmeterfixture
//
// Powers are scripted through /FAKE_CTRL (interface com.norv.wyx.FakeControl): setPower(wlen,
// dBm) fills the dBm, per-mode and evaluation results of that wavelength the way the measurement
// process would (the per-mode result in dB against the reference, in watts or in dBm; the
// evaluation against the wavelength's thresholds). Stored results are files
// <project>/<name>.xgp under the instrument root's storage folder holding the ":STOR:RD?" answer.

#include "fakeprocessobjects.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "instrroot.h"
#include "storageelemsmap.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QMap>
#include <QStringList>

namespace {
const EnumStrTable modes[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const EnumStrTable units[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable evaluations[] = {{0, "OVER"}, {1, "PASS"}, {2, "WARN"}, {3, "FAIL"}};
const int wavelengths[] = {1310, 1490, 1550, 1270, 1578};
const QString parserError = QStringLiteral("Parser Error: ");
// Thresholds of a fresh "default" set: over, pass, warn.
const double initialThresholds[] = {-8.0, -25.0, -28.0};

QString path(const char *stem, int n)
{
    return QString::fromLatin1(stem) + QString::number(n);
}

// A name that is one plain file-name part.
bool plainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
}

class Meter : public QObject
{
    Q_OBJECT

public:
    Meter()
    {
        new SetupString(QStringLiteral("/APP_ID"), QStringLiteral("XGPON"), true, false);
        for (const char *p : {"/STOR_AVLB"})
            new SetupBool(QString::fromLatin1(p), true, true, false);
        for (const char *p : {"/STOR_WR_BUSY", "/STOR_FULL"})
            new SetupBool(QString::fromLatin1(p), false, true, false);
        storage = new StorageElemsMap(QStringLiteral("/STOR_NAMES"), QStringLiteral("/norv/datafs/external/storage"),
                                      QStringLiteral(".xgp"));
        storage->setSortOrder(QStringLiteral("AZ"));
        storage->changeActDir(QStringLiteral("default"));

        mode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, modes, 3, true, false);
        unit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, units, 2, true, false);
        wlenNumber = new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), 5, 0, 5, 1, true, false);
        for (int i = 0; i < 5; ++i)
            new SetupInt(path("/SENS_WLEN", i + 1), wavelengths[i], 0, 2000, 1, true, false);
        for (int i = 0; i < 5; ++i)
            reference[i] = new SetupDouble(path("/SENS_POW_REF_WLEN", i + 1), 0.0, -60.0, 10.0, 0.01, true, false);
        thrsName = new SetupString(QStringLiteral("/SENS_THRS_NAME"), QStringLiteral("default"), true, false);
        for (int i = 0; i < 5; ++i) {
            over[i] = new SetupDouble(path("/SENS_THRS_OVER_WLEN", i + 1), initialThresholds[0], -70.0, 20.0, 0.01, true, false);
            pass[i] = new SetupDouble(path("/SENS_THRS_PASS_WLEN", i + 1), initialThresholds[1], -70.0, 20.0, 0.01, true, false);
            warn[i] = new SetupDouble(path("/SENS_THRS_WARN_WLEN", i + 1), initialThresholds[2], -70.0, 20.0, 0.01, true, false);
        }
        QMap<QString, QVariant> sets{{QStringLiteral("default"), currentThresholds()}};
        thrsNames = new SetupMapItem(QStringLiteral("/SENS_THRS_NAMES"), sets, QVariant(QString()), true, false);
        wlenSelName = new SetupString(QStringLiteral("/WLEN_SEL_NAME"), QStringLiteral("XGPON + PON + Video"), true, false);
        for (int i = 0; i < 5; ++i)
            enable[i] = new SetupBool(path("/ENAB_MEAS_WLEN", i + 1), true, true, false);
        QMap<QString, QVariant> views{{QStringLiteral("PON"), QStringLiteral("11000")},
                                      {QStringLiteral("XGPON"), QStringLiteral("00011")},
                                      {QStringLiteral("XGPON + PON"), QStringLiteral("11011")},
                                      {QStringLiteral("XGPON + PON + Video"), QStringLiteral("11111")},
                                      {QStringLiteral("PON + Video"), QStringLiteral("11100")}};
        wlenSelNames = new SetupMapItem(QStringLiteral("/WLEN_SEL_NAMES"), views, QVariant(QString()), true, false);
        for (const char *p : {"/STOR_HIDE_DBM", "/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT",
                              "/STOR_HIDE_WLEN", "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_NAME", "/STOR_HIDE_THRS_OVER",
                              "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_LNK"})
            new SetupBool(QString::fromLatin1(p), false, true, false);

        for (int i = 0; i < 5; ++i) {
            power[i] = new ResultPower(path("/POW_WLEN", i + 1), -50.0, 10.0, ResultPower::RES_BY_SETTINGS, reference[i],
                                       unit, mode);
            power[i]->negateRelative = false;
        }
        for (int i = 0; i < 5; ++i)
            powerDbm[i] = new ResultDouble(path("/POW_DBM_WLEN", i + 1), -50.0, 10.0);
        for (int i = 0; i < 5; ++i)
            evaluation[i] = new ResultEnum(path("/POW_THRS_EVAL_WLEN", i + 1), evaluations, 4);

        connect(mode, &SetupEnum::setupChanged, this, &Meter::apply);
        connect(unit, &SetupEnum::setupChanged, this, &Meter::apply);
        for (int i = 0; i < 5; ++i) {
            for (SetupDouble *s : {reference[i], over[i], pass[i], warn[i]})
                connect(s, &SetupDouble::setupChanged, this, &Meter::apply);
            connect(enable[i], &SetupBool::setupChanged, this, &Meter::countEnabled);
        }
        connect(thrsName, &SetupString::setupChanged, this, &Meter::loadThresholds);
        connect(wlenSelName, &SetupString::setupChanged, this, &Meter::applySelection);
    }

    QString currentThresholds() const
    {
        QStringList values;
        for (int i = 0; i < 5; ++i)
            values << QString::number(over[i]->getValue()) << QString::number(pass[i]->getValue())
                   << QString::number(warn[i]->getValue());
        return values.join(QLatin1Char(' '));
    }

    void setThresholds(const QString &text)
    {
        const QStringList values = text.split(QLatin1Char(' '));
        for (int i = 0; i < 5 && values.size() == 15; ++i) {
            over[i]->setValue(values[3 * i].toDouble());
            pass[i]->setValue(values[3 * i + 1].toDouble());
            warn[i]->setValue(values[3 * i + 2].toDouble());
        }
    }

    QString command(const QString &header, const QStringList &params)
    {
        if (failures.contains(header))
            return failures.value(header);
        const QString name = params.value(0);
        if (header == QLatin1String(":SENS:ABS:TO:REF")) {
            bool any = false;
            for (int i = 0; i < 5; ++i) {
                if (!hasPower[i] || !enable[i]->getValue())
                    continue;
                reference[i]->setValue(qBound(reference[i]->getMinValue(), dbm[i], reference[i]->getMaxValue()));
                any = true;
            }
            return any ? QString() : parserError + QStringLiteral("-221");
        }
        if (header == QLatin1String(":SENS:THRS:SAVE")) {
            if (name.isEmpty())
                return parserError + QStringLiteral("-100");
            thrsNames->setValue(name, currentThresholds());
            return QString();
        }
        if (header == QLatin1String(":SENS:THRS:DEL")) {
            if (!thrsNames->isKeyAvailable(name))
                return parserError + QStringLiteral("-100");
            if (name == QLatin1String("default")) {
                QStringList initial;
                for (int i = 0; i < 5; ++i)
                    for (double t : initialThresholds)
                        initial << QString::number(t);
                thrsNames->setValue(name, initial.join(QLatin1Char(' ')));
                if (thrsName->getValue() == name)
                    setThresholds(initial.join(QLatin1Char(' ')));
                return QString();
            }
            thrsNames->removeItem(name);
            if (thrsName->getValue() == name)
                thrsName->setValue(QStringLiteral("default"));
            return QString();
        }
        if (header == QLatin1String(":WLEN:SEL:SAVE")) {
            if (name.isEmpty() || wlenSelNames->isKeyAvailable(name))
                return parserError + QStringLiteral("-221");
            QString mask;
            for (auto *e : enable)
                mask += e->getValue() ? QLatin1Char('1') : QLatin1Char('0');
            wlenSelNames->setValue(name, mask);
            return QString();
        }
        if (header == QLatin1String(":WLEN:SEL:DEL")) {
            if (!wlenSelNames->isKeyAvailable(name))
                return parserError + QStringLiteral("-100");
            wlenSelNames->removeItem(name);
            return QString();
        }
        if (header == QLatin1String(":STOR:RD?")) {
            if (!plainName(params.value(0)) || !plainName(params.value(1)) || !plainName(params.value(2)))
                return parserError + QStringLiteral("-220");
            QFile file(InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage/") + params[0] + QLatin1Char('/')
                                            + params[1] + QLatin1Char('.') + params[2] + QStringLiteral(".xgp")));
            if (!file.open(QIODevice::ReadOnly))
                return parserError + QStringLiteral("-256");
            return QString::fromUtf8(file.readAll()).trimmed();
        }
        return parserError + QStringLiteral("-113");
    }

public slots:
    void apply()
    {
        for (int i = 0; i < 5; ++i) {
            if (!hasPower[i])
                continue;
            powerDbm[i]->setValue(dbm[i]);
            power[i]->setValue(dbm[i]);
            int code = 3;
            if (dbm[i] > over[i]->getValue())
                code = 0;
            else if (dbm[i] >= pass[i]->getValue())
                code = 1;
            else if (dbm[i] >= warn[i]->getValue())
                code = 2;
            evaluation[i]->setValue(code);
        }
    }

    void countEnabled()
    {
        int n = 0;
        for (auto *e : enable)
            n += e->getValue() ? 1 : 0;
        wlenNumber->setValue(n);
    }

    void loadThresholds()
    {
        const QString set = thrsNames->getValue(thrsName->getValue()).toString();
        if (!set.isEmpty())
            setThresholds(set);
    }

    void applySelection()
    {
        const QString mask = wlenSelNames->getValue(wlenSelName->getValue()).toString();
        if (mask.size() != 5)
            return;
        for (int i = 0; i < 5; ++i)
            enable[i]->setValue(mask.at(i) == QLatin1Char('1'));
    }

public:
    StorageElemsMap *storage = nullptr;
    SetupEnum *mode = nullptr;
    SetupEnum *unit = nullptr;
    SetupInt *wlenNumber = nullptr;
    SetupDouble *reference[5] = {};
    SetupString *thrsName = nullptr;
    SetupDouble *over[5] = {};
    SetupDouble *pass[5] = {};
    SetupDouble *warn[5] = {};
    SetupMapItem *thrsNames = nullptr;
    SetupString *wlenSelName = nullptr;
    SetupBool *enable[5] = {};
    SetupMapItem *wlenSelNames = nullptr;
    ResultPower *power[5] = {};
    ResultDouble *powerDbm[5] = {};
    ResultEnum *evaluation[5] = {};
    double dbm[5] = {};
    bool hasPower[5] = {};
    QMap<QString, QString> failures;
    QStringList commands;
};

class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.FakeControl")

public:
    explicit Control(Meter *meter)
        : m_meter(meter)
    {
    }

public slots:
    // A reading of wavelength 1..5 in dBm.
    void setPower(int wlen, double dbm)
    {
        if (wlen < 1 || wlen > 5)
            return;
        m_meter->dbm[wlen - 1] = dbm;
        m_meter->hasPower[wlen - 1] = true;
        m_meter->apply();
    }
    // The answer of a command from now on ("" answers it normally again).
    void setFailure(const QString &header, const QString &answer)
    {
        if (answer.isEmpty())
            m_meter->failures.remove(header);
        else
            m_meter->failures.insert(header, answer);
    }
    QStringList commands() const { return m_meter->commands; }
    void clearCommands() { m_meter->commands.clear(); }
    // The per-mode power of wavelength 1..5 answers getValueComp but fails getValue.
    void breakValue(int wlen)
    {
        if (wlen < 1 || wlen > 5)
            return;
        makeValueUnreadable(path("/POW_WLEN", wlen), m_meter->power[wlen - 1]);
    }
    // Looks at the storage folder again and announces what changed.
    void rescanStorage() { m_meter->storage->updateStorageElemsMap(); }

private:
    Meter *m_meter;
};

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: xgsmeterfixture\n"
                                         "Stand-in XGS-PON meter process of the GUI tests (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    auto *meter = new Meter;
    FakeProcessObject process(&meter->commands, [meter](const QString &header, const QStringList &params) {
        return meter->command(header, params);
    });
    Control control(meter);
    return serveFakeProcess(&process, &control, QStringLiteral("com.norv.wyx.app.xgpon"), [meter] { delete meter; });
}

#include "xgsmeterfixture.moc"
