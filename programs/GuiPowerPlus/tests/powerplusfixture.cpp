// Test-only stand-in for the four-wavelength broadband power meter process: the framework's
// real setting and result components under the paths that the GUI binds, on the service
// com.norv.wyx.app.bbpowfull, with the process object's status and remote commands.
//
//     powerplusfixture
//
// Scripted through /FAKE_CTRL (interface com.norv.wyx.FakeControl): setPower(slot, dBm) fills
// the dBm, per-mode and evaluation results of slot 1..4 as the meter would (the per-mode result
// in dB against the slot's reference, in watts or in dBm; the evaluation against its pass
// limit); setTone(hz, status); breakValue(slot) makes the plain value read of the slot's
// per-mode power fail while its composite read still works; setStatus(slot, status) gives the
// slot's power results any status; rescanStorage() announces what
// changed in the storage folder. Stored results are files <project>/<name>.ppl under the
// instrument root's storage folder holding the ":STOR:RD?" answer.

#include "instrroot.h"
#include "fakeprocessobjects.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupchildmap.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "storageelemsmap.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QFile>
#include <QStringList>

namespace {
const EnumStrTable modes[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const EnumStrTable units[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable evaluations[] = {{0, "PASS"}, {1, "FAIL"}};
const int slotWavelengths[] = {1310, 1490, 1550, 1625};
const QString parserError = QStringLiteral("Parser Error: ");

QString numbered(const char *stem, int n)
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
        new SetupString(QStringLiteral("/APP_ID"), QStringLiteral("BBPOWFULL"), true, false);
        new SetupBool(QStringLiteral("/STOR_AVLB"), true, true, false);
        for (const char *p : {"/STOR_WR_BUSY", "/STOR_FULL"})
            new SetupBool(QString::fromLatin1(p), false, true, false);
        storage = new StorageElemsMap(QStringLiteral("/STOR_NAMES"), QStringLiteral("/norv/datafs/external/storage"),
                                      QStringLiteral(".ppl"));
        storage->setSortOrder(QStringLiteral("AZ"));
        storage->changeActDir(QStringLiteral("default"));

        mode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, modes, 3, true, false);
        unit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, units, 2, true, false);
        wlenNumber = new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), 1, 0, 4, 1, true, false);
        for (int i = 0; i < 4; ++i)
            new SetupInt(numbered("/SENS_WLEN", i + 1), slotWavelengths[i], 800, 1700, 1, true, false);
        new SetupInt(QStringLiteral("/SENS_WLEN_USER"), 1310, 800, 1700, 1, true, false);
        new SetupBool(QStringLiteral("/AUTO_LMBD"), true, true, false);
        new SetupBool(QStringLiteral("/AUTO_LMBD_DTCT"), false, true, false);
        for (int i = 0; i < 4; ++i)
            reference[i] = new SetupDouble(numbered("/SENS_POW_REF_WLEN", i + 1), 0.0, -60.0, 10.0, 0.0, true, false);
        for (int i = 0; i < 4; ++i)
            pass[i] = new SetupDouble(numbered("/SENS_THRS_PASS_WLEN", i + 1), -20.0, -60.0, 10.0, 0.0, true, false);
        for (const char *p : {"/STOR_HIDE_DBM", "/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                              "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN",
                              "/STOR_HIDE_TONE", "/STOR_HIDE_AUTO_LMBD_DTCT", "/STOR_HIDE_LNK"})
            new SetupBool(QString::fromLatin1(p), false, true, false);
        QMap<QString, QVariant> calibrated;
        QMap<QString, QVariant> table;
        for (int w : {850, 1310, 1490, 1550, 1625}) {
            calibrated.insert(QString::number(w), w);
            table.insert(QString::number(w), w);
        }
        new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_CAL"), calibrated, QVariant(0), false, false);
        wlenTable = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL"), table, QVariant(0), true, false);
        new SetupChildMap(QStringLiteral("/SENS_WLEN_TBL_REF"), wlenTable, QVariant(0.0), true, false);
        new SetupChildMap(QStringLiteral("/SENS_WLEN_TBL_LMT"), wlenTable, QVariant(0.0), true, false);
        new SetupChildMap(QStringLiteral("/SENS_WLEN_TBL_SHOW"), wlenTable, QVariant(true), true, false);
        new SetupInt(QStringLiteral("/SER_MODE_ACT_WLEN"), 0, 0, 1700, 1, true, false);
        new SetupBool(QStringLiteral("/INSR_SEL_MEAS_ENAB"), false, true, false);

        for (int i = 0; i < 4; ++i)
            power[i] = new ResultPower(numbered("/POW_WLEN", i + 1), -60.0, 10.0, ResultPower::RES_BY_SETTINGS,
                                       reference[i], unit, mode);
        for (int i = 0; i < 4; ++i)
            powerDbm[i] = new ResultDouble(numbered("/POW_DBM_WLEN", i + 1), -60.0, 10.0);
        for (int i = 0; i < 4; ++i)
            evaluation[i] = new ResultEnum(numbered("/POW_THRS_EVAL_WLEN", i + 1), evaluations, 2);
        tone = new ResultInt(QStringLiteral("/TONE"), 0, 10000);

        connect(mode, &SetupEnum::setupChanged, this, &Meter::apply);
        connect(unit, &SetupEnum::setupChanged, this, &Meter::apply);
        for (int i = 0; i < 4; ++i) {
            connect(reference[i], &SetupDouble::setupChanged, this, &Meter::apply);
            connect(pass[i], &SetupDouble::setupChanged, this, &Meter::apply);
        }
    }

    QString command(const QString &header, const QStringList &params)
    {
        if (header == QLatin1String(":SENS:ABS:TO:REF")) {
            bool any = false;
            for (int i = 0; i < 4; ++i) {
                if (!hasPower[i])
                    continue;
                reference[i]->setValue(qBound(reference[i]->getMinValue(), dbm[i], reference[i]->getMaxValue()));
                any = true;
            }
            return any ? QString() : parserError + QStringLiteral("-221");
        }
        if (header == QLatin1String(":STOR:RD?")) {
            if (!plainName(params.value(0)) || !plainName(params.value(1)) || !plainName(params.value(2)))
                return parserError + QStringLiteral("-220");
            QFile file(InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage/") + params[0] + QLatin1Char('/')
                                            + params[1] + QLatin1Char('.') + params[2] + QStringLiteral(".ppl")));
            if (!file.open(QIODevice::ReadOnly))
                return QString();
            return QString::fromUtf8(file.readAll());
        }
        return parserError + QStringLiteral("-113");
    }

public slots:
    void apply()
    {
        for (int i = 0; i < 4; ++i) {
            if (!hasPower[i])
                continue;
            powerDbm[i]->setValue(dbm[i]);
            power[i]->setValue(dbm[i]);
            evaluation[i]->setValue(dbm[i] >= pass[i]->getValue() ? 0 : 1);
        }
    }

public:
    StorageElemsMap *storage = nullptr;
    SetupEnum *mode = nullptr;
    SetupEnum *unit = nullptr;
    SetupInt *wlenNumber = nullptr;
    SetupDouble *reference[4] = {};
    SetupDouble *pass[4] = {};
    SetupMapItem *wlenTable = nullptr;
    ResultPower *power[4] = {};
    ResultDouble *powerDbm[4] = {};
    ResultEnum *evaluation[4] = {};
    ResultInt *tone = nullptr;
    double dbm[4] = {};
    bool hasPower[4] = {};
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
    void setPower(int slot, double dbm)
    {
        if (slot < 1 || slot > 4)
            return;
        m_meter->dbm[slot - 1] = dbm;
        m_meter->hasPower[slot - 1] = true;
        m_meter->apply();
    }
    // The status of slot 1..4's per-mode and dBm results from now on, whatever the power.
    void setStatus(int slot, int status)
    {
        if (slot < 1 || slot > 4)
            return;
        m_meter->power[slot - 1]->setResultStatus(status);
        m_meter->powerDbm[slot - 1]->setResultStatus(status);
    }
    void setTone(int hz, int status)
    {
        m_meter->tone->setValue(hz);
        m_meter->tone->setResultStatus(status);
    }
    void breakValue(int slot)
    {
        if (slot < 1 || slot > 4)
            return;
        makeValueUnreadable(numbered("/POW_WLEN", slot), m_meter->power[slot - 1]);
    }
    QStringList commands() const { return m_meter->commands; }
    void rescanStorage() { m_meter->storage->updateStorageElemsMap(); }

private:
    Meter *m_meter;
};

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: powerplusfixture\n"
                                         "Stand-in broadband power meter process of the GUI tests (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    auto *meter = new Meter;
    FakeProcessObject process(&meter->commands, [meter](const QString &header, const QStringList &params) {
        return meter->command(header, params);
    });
    Control control(meter);
    return serveFakeProcess(&process, &control, QStringLiteral("com.norv.wyx.app.bbpowfull"), [meter] { delete meter; });
}

#include "powerplusfixture.moc"
