// The probe's information commands and the raw probe command of the microscope process.
#include "commandrunner.h"
#include "measrazedu.h"
#include "remotecommandparser.h"
#include "setupboolmeasstat.h"

#include <QDebug>

// Last: the probe library's headers bring Xlib's macros.
#include "scopeprobeapi.h"

namespace {
// The probe's answer to one raw command is one line of text; longer ones are cut.
constexpr int maxUsbSendChars = 4096;
} // namespace

QString MeasRAzedu::probeTextOrNotice(const QString &text)
{
    if (!text.isEmpty())
        return text;
    return (m_isZOV ? QStringLiteral("ZOV not yet used since powering ON this ") : QStringLiteral("No microscope connected to "))
           + instrumentDescription();
}

void MeasRAzedu::ExecMicrInfo()
{
    instance->getParser()->reply = instance->probeTextOrNotice(instance->m_micrInfo);
}

void MeasRAzedu::ExecMicrModlName()
{
    instance->getParser()->reply = instance->probeTextOrNotice(instance->m_micrModel);
}

void MeasRAzedu::ExecMicrSwVer()
{
    instance->getParser()->reply = instance->probeTextOrNotice(instance->m_micrVersion);
}

void MeasRAzedu::ExecMicrSerNumb()
{
    MeasRAzedu *p = instance;
    // Asked from the probe now; the probe is left alone while a worker uses it.
    if (!p->m_micrCon->getValue() || p->workerRunning()) {
        p->getParser()->reply = p->probeTextOrNotice(QString());
        return;
    }
    p->getParser()->reply = p->micrSerNumLabel();
}

void MeasRAzedu::ExecMicrCalInfo()
{
    MeasRAzedu *p = instance;
    const QString prefix = p->m_isZOV ? QStringLiteral("ZOV: ") : QStringLiteral("Microscope: ");
    QString &answer = p->getParser()->reply;
    if (!p->m_micrCon->getValue()) {
        answer = prefix + (p->m_isZOV ? QStringLiteral("Powered OFF.") : QStringLiteral("Not connected."));
        return;
    }
    const int n = p->m_TipPool.size();
    if (n <= 0) {
        answer = prefix + QStringLiteral("No active calibrations.");
        return;
    }
    QStringList entries;
    for (int i = 0; i < n; ++i) {
        QString name;
        for (auto it = p->m_TipPool.constBegin(); it != p->m_TipPool.constEnd(); ++it) {
            if (it.value().toInt() == i) {
                name = it.key();
                break;
            }
        }
        entries << QStringLiteral("[%1],\"%2\",sf=%3").arg(i).arg(name).arg(p->m_TipSuppFibers.value(name, 0).toInt());
    }
    answer = prefix + QString::number(n) + QStringLiteral(" active calibrations: ") + entries.join(QLatin1Char(';'));
}

void MeasRAzedu::ExecUsbSend()
{
    MeasRAzedu *p = instance;
    QString &answer = p->getParser()->reply;
    const QString text = p->getParser()->GetParameter(0).toString();
    // One command line: a line break would smuggle further commands to the probe.
    if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
        || text.size() > 256 || !p->m_micrCon->getValue() || p->workerRunning()) {
        createCommandError(answer);
        return;
    }
    QString reply;
    const int status = APISendUsb(text, reply);
    p->log(QStringLiteral(":USB:SEND \"%1\" -> \"%2\" (%3)").arg(text, reply.left(200)).arg(status));
    answer = reply.left(maxUsbSendChars);
}

void MeasRAzedu::ExecAppFactDef()
{
    instance->resetMeasApplication();
    instance->getParser()->reply = QString();
}

void MeasRAzedu::ExecCalDataAct()
{
    syncData();
    instance->actCalibrationData();
    instance->getParser()->reply = QString();
}

QString MeasRAzedu::ramFootprintText(const QByteArray &output)
{
    const QStringList parts = QString::fromLocal8Bit(output).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const qlonglong pages = parts.isEmpty() ? 0 : parts.first().toLongLong(&ok);
    QString text = QStringLiteral("%1 kB").arg(ok ? pages * 4 : 0, 7);
    text.insert(text.indexOf(QLatin1Char('k')) - 4, QLatin1Char('.'));
    return text;
}

QString MeasRAzedu::askRamFootPrint(bool forZov)
{
    // The platform's memory reporter, found on PATH and run without a shell.
    const CommandResult r = CommandRunner::run(forZov ? QStringLiteral("pram") : QStringLiteral("mram"), {}, 3000);
    if (!r.started || r.timedOut)
        qDebug().noquote() << (forZov ? "P" : "M") << "RAM footprint: the memory reporter did not finish";
    return ramFootprintText(r.standardOutput);
}
