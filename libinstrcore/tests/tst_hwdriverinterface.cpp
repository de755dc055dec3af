#include "hwdriverinterface.h"

#include <QtTest>

namespace {
class SplitDriver : public HWDriverInterface
{
public:
    SplitDriver() : HWDriverInterface("HWDriverInterface.test") {}
    bool updateSettings(QString updateString) override
    {
        splitUpdateString(updateString);
        return true;
    }
    QList<QVariant> getRawResult(QString) override { return {}; }
    void setDeviceData() override {}
};
}

class tst_HWDriverInterface : public QObject
{
    Q_OBJECT

private slots:
    void splitUpdateString_data();
    void splitUpdateString();
};

void tst_HWDriverInterface::splitUpdateString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nullParts");
    QTest::newRow("plain") << "1@/TONE_ENAB" << "1" << "/TONE_ENAB" << false;
    // A value may itself contain "@" (a mail address, a label); setup names never do.
    QTest::newRow("at in value") << "a@b@/X" << "a@b" << "/X" << false;
    QTest::newRow("no at") << "12" << QString() << QString() << true;
    QTest::newRow("empty value") << "@/X" << "" << "/X" << false;
}

void tst_HWDriverInterface::splitUpdateString()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QFETCH(bool, nullParts);
    SplitDriver driver;
    const QString before = text;
    driver.updateSettings(text);
    QCOMPARE(text, before);
    QCOMPARE(driver.updateSetupValue(), value);
    QCOMPARE(driver.updateSetupName(), name);
    QCOMPARE(driver.updateSetupValue().isNull(), nullParts);
    QCOMPARE(driver.updateSetupName().isNull(), nullParts);
}

QTEST_APPLESS_MAIN(tst_HWDriverInterface)
#include "tst_hwdriverinterface.moc"
