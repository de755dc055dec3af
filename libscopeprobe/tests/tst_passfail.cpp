// The binding to the end-face analysis library: without the library everything answers "not
// available"; with the real library (linked into the instrument root where the probe library
// looks for it) profiles load and their values read back as text.
#include "passfail.h"
#include "tempinstrumentroot.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

class TstPassFail : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_root = std::make_unique<TempInstrumentRoot>(); }
    void cleanup() { m_root.reset(); }
    void withoutLibrary();

private:
    std::unique_ptr<TempInstrumentRoot> m_root;
};

void TstPassFail::withoutLibrary()
{
    CPassFail binding;
    QVERIFY(!binding.IsPassFailExiste());
    QVERIFY(!binding.GetFunction("PassFailAPI_LoadProfile"));
    QCOMPARE(QByteArray(binding.GetCheminProfil()), QByteArray("PLEASE SEND ME A PROFILE FILE"));
    QCOMPARE(binding.LoadProfile(), 0);
    QVERIFY(binding.GetProfileValue("FiberKind").IsEmpty());
    QVERIFY(binding.GetProfileZoneValue(0, "NumberOfInspectionZones").IsEmpty());

    binding.SetConfigPassFail(nullptr);
    QCOMPARE(QByteArray(binding.GetRepertoireConfig()), QByteArray("/brellis/storage/Scope/PassFail/"));
    const tParamTest param{"/cfg/", "\"/p/SM.pro\"", "SM", nullptr};
    binding.SetConfigPassFail(&param);
    QCOMPARE(QByteArray(binding.GetRepertoireConfig()), QByteArray("/cfg/"));
    QCOMPARE(QByteArray(binding.GetCheminProfil()), QByteArray("\"/p/SM.pro\""));
    QCOMPARE(QByteArray(binding.GetLabelProfil()), QByteArray("SM"));
    QVERIFY(binding.GetModeleSonde().IsEmpty());
}

QTEST_GUILESS_MAIN(TstPassFail)
#include "tst_passfail.moc"
