#include "mponoderequests.h"
#include "mpoplatformdriver.h"

#include <QTest>

#include <linux/ioctl.h>

// The request codes of the MPO driver node against the node's interface, each encoded here with
// the kernel's own macros from its number, direction and argument type: a code that the node
// would not know fails its row, whatever a simulated node answers to it.
class tst_MpoNodeRequests : public QObject
{
    Q_OBJECT

private slots:
    void code_matchesTheNodeInterface_data();
    void code_matchesTheNodeInterface();
};

namespace {
using Holder = char[32];
} // namespace

void tst_MpoNodeRequests::code_matchesTheNodeInterface_data()
{
    namespace R = MpoNodeRequests;
    QTest::addColumn<qulonglong>("code");
    QTest::addColumn<qulonglong>("expected");
    QTest::addColumn<int>("number");
    //                                     code in use                          node interface
    QTest::newRow("1 init") << qulonglong(R::Init) << qulonglong(_IO('m', 1)) << 1;
    QTest::newRow("2 release") << qulonglong(R::Release) << qulonglong(_IO('m', 2)) << 2;
    QTest::newRow("3 standby") << qulonglong(R::Standby) << qulonglong(_IO('m', 3)) << 3;
    QTest::newRow("4 wake up") << qulonglong(R::WakeUp) << qulonglong(_IO('m', 4)) << 4;
    QTest::newRow("6 get holder") << qulonglong(R::GetHolder) << qulonglong(_IOR('m', 6, Holder)) << 6;
    QTest::newRow("7 set holder") << qulonglong(R::SetHolder) << qulonglong(_IOW('m', 7, Holder)) << 7;
    QTest::newRow("9 boot line") << qulonglong(R::SetBootLine) << qulonglong(_IOW('m', 9, unsigned char)) << 9;
    QTest::newRow("10 busy line") << qulonglong(R::BusyLine) << qulonglong(_IOR('m', 10, unsigned char)) << 10;
    QTest::newRow("11 status lines") << qulonglong(R::StatusLines) << qulonglong(_IOR('m', 11, int)) << 11;
    QTest::newRow("12 prepare standby") << qulonglong(R::PrepareStandby) << qulonglong(_IO('m', 12)) << 12;
    QTest::newRow("13 DAC7571") << qulonglong(R::SetDac7571) << qulonglong(_IOW('m', 13, int)) << 13;
    QTest::newRow("14 set port") << qulonglong(R::SetPort) << qulonglong(_IOW('m', 14, int)) << 14;
    QTest::newRow("15 get port") << qulonglong(R::GetPort) << qulonglong(_IOR('m', 15, int)) << 15;
    for (int s = 0; s < 2; ++s) {
        const QByteArray src = " source " + QByteArray::number(s + 1);
        QTest::newRow(QByteArray::number(16 + s) + " set stored operation point" + src)
            << qulonglong(R::SetOperationPointStored[s]) << qulonglong(_IOW('m', 16 + s, int)) << 16 + s;
        QTest::newRow(QByteArray::number(18 + s) + " get stored operation point" + src)
            << qulonglong(R::GetOperationPointStored[s]) << qulonglong(_IOR('m', 18 + s, int)) << 18 + s;
        QTest::newRow(QByteArray::number(20 + s) + " set stored output power" + src)
            << qulonglong(R::SetOutputPowerStored[s]) << qulonglong(_IOW('m', 20 + s, int)) << 20 + s;
        QTest::newRow(QByteArray::number(22 + s) + " get stored output power" + src)
            << qulonglong(R::GetOutputPowerStored[s]) << qulonglong(_IOR('m', 22 + s, int)) << 22 + s;
        QTest::newRow(QByteArray::number(26 + s) + " set operation point" + src)
            << qulonglong(R::SetOperationPoint[s]) << qulonglong(_IOW('m', 26 + s, int)) << 26 + s;
        // The read-backs of the running values are write requests: the node fills the int in.
        QTest::newRow(QByteArray::number(28 + s) + " read operation point" + src)
            << qulonglong(R::GetOperationPoint[s]) << qulonglong(_IOW('m', 28 + s, int)) << 28 + s;
        QTest::newRow(QByteArray::number(30 + s) + " set output power" + src)
            << qulonglong(R::SetOutputPower[s]) << qulonglong(_IOW('m', 30 + s, int)) << 30 + s;
        QTest::newRow(QByteArray::number(32 + s) + " read output power" + src)
            << qulonglong(R::GetOutputPower[s]) << qulonglong(_IOW('m', 32 + s, int)) << 32 + s;
    }
    QTest::newRow("24 set status word") << qulonglong(R::SetWord) << qulonglong(_IOW('m', 24, int)) << 24;
    QTest::newRow("25 get status word") << qulonglong(R::GetWord) << qulonglong(_IOR('m', 25, int)) << 25;
    // The node wrapper of the MCU link and the system process uses the same codes.
    QTest::newRow("wrapper: wake up") << qulonglong(MpoPlatformDriver::WakeUpRequest) << qulonglong(_IO('m', 4)) << 4;
    QTest::newRow("wrapper: boot line") << qulonglong(MpoPlatformDriver::SetBootLineRequest)
                                        << qulonglong(_IOW('m', 9, unsigned char)) << 9;
    QTest::newRow("wrapper: busy line") << qulonglong(MpoPlatformDriver::BusyLineRequest)
                                        << qulonglong(_IOR('m', 10, unsigned char)) << 10;
    QTest::newRow("wrapper: status lines") << qulonglong(MpoPlatformDriver::StatusLinesRequest)
                                           << qulonglong(_IOR('m', 11, int)) << 11;
    QTest::newRow("wrapper: get holder") << qulonglong(MpoPlatformDriver::GetHolderRequest)
                                         << qulonglong(_IOR('m', 6, Holder)) << 6;
    QTest::newRow("wrapper: set port") << qulonglong(MpoPlatformDriver::SetPortRequest)
                                       << qulonglong(_IOW('m', 14, int)) << 14;
    QTest::newRow("wrapper: get port") << qulonglong(MpoPlatformDriver::GetPortRequest)
                                       << qulonglong(_IOR('m', 15, int)) << 15;
}

void tst_MpoNodeRequests::code_matchesTheNodeInterface()
{
    QFETCH(qulonglong, code);
    QFETCH(qulonglong, expected);
    QFETCH(int, number);
    QCOMPARE(QByteArray::number(code, 16), QByteArray::number(expected, 16));
    QCOMPARE(int(_IOC_NR(code)), number);
    QCOMPARE(int(_IOC_TYPE(code)), int('m'));
}

QTEST_APPLESS_MAIN(tst_MpoNodeRequests)
#include "tst_mponoderequests.moc"
