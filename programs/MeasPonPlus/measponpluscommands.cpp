// Remote commands of MeasPonPlus, developer mode and the APD calibration commands.
#include "measponplus.h"

#include "fpgainterface.h"
#include "hwdriverinterfaceponextended.h"
#include "instrroot.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdevdatainterface.h"
#include "setupint.h"
#include "setupthresholdmanager.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStateMachine>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {
RemoteCommandParser *parser()
{
    return MeasPonPlus::instance->getParser();
}

void reply(const QString &text)
{
    parser()->reply = text;
}

QString error(void (*make)(QString &))
{
    QString text;
    make(text);
    return text;
}

QString number6(double value)
{
    return QString::number(value, 'g', 6);
}
} // namespace

// One APD calibration command, run step by step on the event loop: each DAC change is followed
// by its settling time on a timer instead of a sleep, and the bus call is answered when the
// command ends.
struct MeasPonPlus::ApdCommand
{
    std::function<void()> next;
    QDBusMessage message;
    bool delayed = false;
    QString result;
    bool done = false;
};

bool MeasPonPlus::developerMode() const
{
    return m_dvlpModeEnab->getValue();
}

void MeasPonPlus::startApdCommand(ApdCommand *command)
{
    m_apdCommand = command;
    if (calledFromDBus()) {
        setDelayedReply(true);
        command->message = message();
        command->delayed = true;
    }
    // A bus call's command may end (and be deleted) within its first step.
    const bool delayed = command->delayed;
    stepApdCommand();
    if (!delayed) {
        // not a bus call: wait here for the end of the command
        QEventLoop loop;
        while (!command->done)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        reply(command->result);
        delete command;
        m_apdCommand = nullptr;
    }
}

void MeasPonPlus::stepApdCommand()
{
    if (m_apdCommand && m_apdCommand->next) {
        auto step = std::move(m_apdCommand->next);
        m_apdCommand->next = nullptr;
        step();
    }
}

void MeasPonPlus::finishApdCommand(const QString &text)
{
    ApdCommand *command = m_apdCommand;
    if (!command)
        return;
    command->result = text;
    command->done = true;
    if (command->delayed) {
        QDBusConnection::sessionBus().send(command->message.createReply(text));
        delete command;
        m_apdCommand = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Commands of the table

void MeasPonPlus::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    reply(QString());
}

void MeasPonPlus::calDataAct()
{
    MeasApp::syncData();
    instance->actCalibrationData();
    reply(QString());
}

void MeasPonPlus::dbgDataExp()
{
    MeasPonPlus *p = instance;
    QString text;
    const QString source = InstrumentRoot::path(eventListFile());
    if (!QFile::exists(source)) {
        createCommandError(text);
        reply(text);
        MeasApp::syncData();
        return;
    }
    QString stick;
    if (QFile::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/sticks/usbflash1"))))
        stick = QStringLiteral("/mnt/usbflash1");
    else if (QFile::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/sticks/usbflash2"))))
        stick = QStringLiteral("/mnt/usbflash2");
    if (stick.isEmpty()) {
        createMemoryUseError(text);
        reply(text);
        return;
    }
    // The folder name comes from the system's settings: it must be one plain file name, so a
    // name with "/" or ".." cannot lead the copy off the stick.
    const QString folder = QStringLiteral("Debug_Data_") + p->m_instNameIf->getString() + QLatin1Char('_')
                           + p->m_serNumbIf->getString();
    const QString stickRoot = QDir(InstrumentRoot::path(stick)).canonicalPath();
    if (!RemoteCommandParser::evaluateFileName(folder, RemoteCommandParser::fileNameMaxCharacters)
        || folder.contains(QLatin1Char('/')) || stickRoot.isEmpty()) {
        qWarning().noquote() << "(ERR) static void MeasPonPlus::dbgDataExp(): refused folder" << folder << "on" << stick;
        createCommandError(text);
        reply(text);
        MeasApp::syncData();
        return;
    }
    const QString dir = stickRoot + QLatin1Char('/') + folder;
    QDir().mkpath(dir);
    const QString target = dir + QLatin1Char('/')
                           + SystemClock::now().toString(QStringLiteral("dd-MM-yyyy_hh-mm-ss"))
                           + QStringLiteral("_eventList.dat");
    // a link on the stick must not lead the copy elsewhere either
    if (!QFileInfo(dir).canonicalFilePath().startsWith(stickRoot + QLatin1Char('/')))
        createCommandError(text);
    else if (QFile::exists(target))
        createSettingsConflictError(text);
    else if (!QFile::copy(source, target))
        createCommandError(text);
    reply(text);
    MeasApp::syncData();
}

void MeasPonPlus::dvlpBurstIntegratorReset()
{
    if (!instance->developerMode())
        return reply(error(createCommandError));
    instance->m_driver->resetBurstIntegrator();
    reply(QString());
}

void MeasPonPlus::dvlpFetchAdcValue()
{
    if (!instance->developerMode() || !instance->apdReceiver)
        return reply(error(createCommandError));
    reply(QString::number(instance->m_driver->getAdcValue()));
}

void MeasPonPlus::dvlpFetchApdTemp()
{
    if (!instance->developerMode())
        return reply(error(createCommandError));
    const HwStatusRecord status = instance->m_driver->getHwStatus();
    reply(number6(instance->temperatureFromCode(status.apdTemperature)));
}

void MeasPonPlus::dvlpFpgaProgram()
{
    MeasPonPlus *p = instance;
    if (!p->developerMode())
        return reply(error(createCommandError));
    if (p->m_driver->getHwStatus().fpgaPower == 0)
        return reply(error(createCommandError));
    p->m_dvlpFpgaPrgmBusy->forceSetValue(true);
    const bool loaded = p->m_driver->loadFpgaDevice(QStringLiteral("fpga_ponextended.rbf"));
    p->m_dvlpFpgaPrgmBusy->forceSetValue(false);
    reply(loaded ? QString() : error(createCommandError));
}

void MeasPonPlus::dvlpFpgaRead()
{
    MeasPonPlus *p = instance;
    const quint32 address = quint32(parser()->GetParameter(0).toInt());
    const quint32 count = quint32(parser()->GetParameter(1).toInt());
    if (address > 65535 || quint64(address) + count > 65535)
        return reply(error(createIllegalParamValueError));
    if (address <= 544 && (address % 4 != 0 || count != 1))
        return reply(error(createIllegalParamValueError));
    if (!p->developerMode())
        return reply(error(createSettingsConflictError));
    FpgaInterface *fpga = p->m_driver->fpga();
    QStringList values;
    for (quint32 i = 0; i < count && fpga; ++i)
        values << QString::number(fpga->read(qint32(address + i), address <= 544 ? 0xFFFFFFFFu : 0xFFFFu), 16);
    reply(values.join(QLatin1Char(',')));
}

void MeasPonPlus::dvlpFpgaWrite()
{
    MeasPonPlus *p = instance;
    const quint32 address = quint32(parser()->GetParameter(0).toInt());
    const quint32 value = quint32(parser()->GetParameter(1).toInt());
    if (address >= 65536 || (address <= 544 && address % 4 != 0))
        return reply(error(createIllegalParamValueError));
    if (!p->developerMode())
        return reply(error(createSettingsConflictError));
    if (FpgaInterface *fpga = p->m_driver->fpga())
        fpga->write(qint32(address), value);
    reply(QString());
}

void MeasPonPlus::gponPcbdCaptureReset()
{
    instance->resetPcbdCapture();
    reply(QString());
}

void MeasPonPlus::thrsLocationCreate()
{
    SetupThresholdManager *m = instance->m_thrsMngr;
    const QString name = parser()->GetParameter(0).toString();
    const QString description = parser()->GetParameter(1).toString();
    // a location without a name could be neither selected nor deleted
    if (name.trimmed().isEmpty() || m->hasLocationInvalidCharacters(name) || m->hasLocationInvalidCharacters(description))
        return reply(error(createParameterError));
    if (!m->createLocation(name, description))
        return reply(error(createCommandError));
    m->setLocationDescription(name, description);
    reply(QString());
}

void MeasPonPlus::thrsLocationDescription()
{
    SetupThresholdManager *m = instance->m_thrsMngr;
    const QString name = parser()->GetParameter(0).toString();
    const QString description = parser()->GetParameter(1).toString();
    if (m->hasLocationInvalidCharacters(name) || m->hasLocationInvalidCharacters(description)
        || !m->setLocationDescription(name, description))
        return reply(error(createParameterError));
    reply(QString());
}

void MeasPonPlus::thrsLocationDescriptionQuery()
{
    SetupThresholdManager *m = instance->m_thrsMngr;
    const QString name = parser()->GetParameter(0).toString().toUpper();
    if (!m->getLocationNames().contains(name))
        return reply(error(createParameterError));
    reply(m->getLocationDescription(name));
}

void MeasPonPlus::thrsLocationDelete()
{
    if (!instance->m_thrsMngr->deleteLocation(parser()->GetParameter(0).toString()))
        return reply(error(createCommandError));
    reply(QString());
}

void MeasPonPlus::thrsLocationElements()
{
    const QString text = instance->m_thrsMngr->getThresholdElementsForLocation(parser()->GetParameter(0).toString());
    reply(text.isEmpty() ? error(createCommandError) : text);
}

// ---------------------------------------------------------------------------------------------
// Developer mode

void MeasPonPlus::enabDeveloperMode(bool on)
{
    if (on) {
        stopMeasTimer();
        m_appStateMachine->setInitialState(m_initialState);
        const HwStatusRecord status = m_driver->getHwStatus();
        if (status.valid) {
            m_dvlpApdDacVal->setValue(status.apdDac);
            m_dvlpMuxPathSel->setValue(status.muxPath);
            m_dvlpFpgaPwrEnab->setValue(status.fpgaPower != 0);
            for (int w = 1; w <= wavelengthCount; ++w)
                m_rangVal[w]->setValue(status.range[w - 1]);
        } else {
            qDebug().noquote() << "enabDeveloperMode(): HW status is invalid!";
        }
        ResultComponentManager::getInstance()->makeResultsInvalid();
    } else {
        startMeasTimer();
    }
    m_dvlpModeAct->forceSetValue(on);
}

// ":DVLP:FETC:DAC:VLTG:LSB?" first DAC value, second DAC value.
void MeasPonPlus::dvlpFetchDacVoltageLsb()
{
    MeasPonPlus *p = instance;
    if (!p->developerMode() || !p->apdReceiver)
        return reply(error(createCommandError));
    if (p->m_apdCommand)
        return reply(error(createSettingsConflictError));
    const int d1 = parser()->GetParameter(0).toInt();
    const int d2 = parser()->GetParameter(1).toInt();
    if (d1 < 1000 || d1 > 3000 || d2 < 1000 || d2 > 3000 || d1 == d2)
        return reply(error(createIllegalParamValueError));
    auto *command = new ApdCommand;
    auto readings = std::make_shared<std::pair<int, int>>(0, 0);
    command->next = [p, d1, d2, readings]() {
        p->m_dvlpMuxPathSel->setValue(7);
        p->m_dvlpApdDacVal->setValue(d1);
        p->m_apdCommand->next = [p, d1, d2, readings]() {
            readings->first = p->m_driver->getAdcValue();
            qDebug() << "Write " << d1 << "to DAC and get result " << readings->first;
            p->m_dvlpApdDacVal->setValue(d2);
            p->m_apdCommand->next = [p, d1, d2, readings]() {
                readings->second = p->m_driver->getAdcValue();
                qDebug() << "Write " << d2 << "to DAC and get result " << readings->second;
                p->m_dvlpApdDacVal->setValue(0);
                const double slope = std::abs(readings->first - readings->second) / double(std::abs(d1 - d2));
                qDebug() << "Slope: " << slope << "Bias voltage LSB: " << p->m_cal.apdBiasVltgLSB;
                const double result = slope * p->m_cal.apdBiasVltgLSB;
                qDebug() << "Result in mV: " << result;
                p->finishApdCommand(number6(result));
            };
            QTimer::singleShot(100, p, [p] { p->stepApdCommand(); });
        };
        QTimer::singleShot(100, p, [p] { p->stepApdCommand(); });
    };
    p->startApdCommand(command);
}

// ":DVLP:FETC:APD:BIAS:VLTG?" target current, start DAC value, result form.
void MeasPonPlus::dvlpFetchApdBiasVoltage()
{
    MeasPonPlus *p = instance;
    const QString dashes(88, QLatin1Char('-'));
    if (!p->developerMode() || !p->apdReceiver) {
        const QString text = error(createCommandError);
        qDebug().noquote() << dashes << "\nReturn: " + text << "\n" + dashes;
        return reply(text);
    }
    if (p->m_apdCommand)
        return reply(error(createSettingsConflictError));
    const double current = parser()->GetParameter(0).toDouble();
    const int start = parser()->GetParameter(1).toInt();
    const int form = parser()->GetParameter(2).toInt();
    qDebug().noquote() << dashes;
    qDebug() << "Execute :PONEXTENDED:DVLP:FETC:APD:BIAS:VLTG?" << current << "," << start << "," << form;
    qDebug() << "APD temp.:" << p->m_apdTemp->getString();
    qDebug().noquote() << dashes;
    const int maxOp2 = p->devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP2_MAX"));
    const double lsbCurrent = p->devDataDouble(QStringLiteral("/DEV_DATA_APD_CURR_LSB"));
    const double lsbVoltage = p->devDataDouble(QStringLiteral("/DEV_DATA_DAC_VLTG_LSB"));

    auto finish = [p, dashes](const QString &text) {
        qDebug().noquote() << "Set DAC value to 0.";
        p->m_dvlpApdDacVal->setValue(0);
        qDebug().noquote() << dashes << "\nReturn: " + text << "\n" + dashes;
        p->finishApdCommand(text);
    };
    const bool valid = lsbCurrent > 0 && lsbVoltage > 0 && current > 0 && current <= 2000.0
                       && (current <= 5.0 || maxOp2 >= 1) && start >= 0 && start <= 2000 && (form == 0 || form == 1);
    auto *command = new ApdCommand;
    if (!valid) {
        command->next = [finish] { finish(error(createIllegalParamValueError)); };
        p->startApdCommand(command);
        return;
    }
    struct Search
    {
        int target = 0, upper = 0, dac = 0, steps = 0, lower = 0, step = 50, candidate = 0;
        bool exact = false;
    };
    auto s = std::make_shared<Search>();
    s->upper = current > 5.0 ? int(std::lround(0.95 * maxOp2)) : 3400;
    s->target = int(std::floor(current / lsbCurrent + 0.5));
    s->dac = start;
    auto settle = [p](std::function<void()> then) {
        p->m_apdCommand->next = std::move(then);
        QTimer::singleShot(500, p, [p] { p->stepApdCommand(); });
    };
    auto done = [p, s, form, lsbVoltage, finish](int result) {
        finish(form == 1 ? QString::number(result) : number6(result * lsbVoltage));
    };
    // The steps refer to themselves weakly; the pending step holds the next one, so the chain
    // ends with the command.
    auto bisect = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakBisect = bisect;
    *bisect = [p, s, settle, done, weakBisect]() {
        auto bisect = weakBisect.lock();
        s->candidate = s->lower + s->step;
        qDebug() << "Evaluate Range from " << qMin(s->lower, s->candidate) << " to " << qMax(s->lower, s->candidate);
        p->m_dvlpApdDacVal->setValue(s->candidate);
        settle([p, s, done, bisect]() {
            const int a = p->m_driver->getAdcValue();
            qDebug() << "Write " << s->candidate << "to DAC and get result: " << a;
            if (a < s->target)
                s->lower = s->candidate;
            if (a == s->target)
                s->exact = true;
            s->step /= 2;
            if (s->step % 2 == 1 && s->step != 1)
                s->step += 1;
            if (s->step == 0)
                return done(s->target < a ? s->candidate - 1 : s->candidate);
            if (s->exact)
                return done(s->candidate);
            (*bisect)();
        });
    };
    auto ramp = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakRamp = ramp;
    *ramp = [p, s, settle, finish, bisect, weakRamp, start]() {
        auto ramp = weakRamp.lock();
        p->m_dvlpApdDacVal->setValue(s->dac);
        settle([p, s, finish, bisect, ramp, start]() {
            const int a = p->m_driver->getAdcValue();
            ++s->steps;
            qDebug() << "Write " << s->dac << "to DAC and get result: " << a;
            if (s->target - a <= 75) {
                if (s->steps >= 50)
                    return finish(error(createIllegalParamValueError));
                s->lower = s->dac - 100;
                return (*bisect)();
            }
            s->dac += 100;
            if (s->dac > s->upper || s->dac >= start + 5000 || s->steps >= 50)
                return finish(error(createIllegalParamValueError));
            (*ramp)();
        });
    };
    command->next = [p, s, ramp]() {
        p->m_rangVal[2]->setValue(3);
        qDebug() << "Calculated ADC end value: " << s->target;
        p->m_dvlpMuxPathSel->setValue(3);
        (*ramp)();
    };
    p->startApdCommand(command);
}

// ":DVLP:FETC:APD:OP2:DAC:VAL?" nominal gain, tolerance.
void MeasPonPlus::dvlpFetchApdOp2DacValue()
{
    MeasPonPlus *p = instance;
    const QString dashes(88, QLatin1Char('-'));
    qDebug().noquote() << "\n" + dashes << "\nAPD OP2 DAC value calibration\n" + dashes;
    if (!p->developerMode() && p->apdReceiver)
        return reply(error(createCommandError));
    if (p->m_apdCommand)
        return reply(error(createSettingsConflictError));
    const double gain = parser()->GetParameter(0).toDouble();
    const double tolerance = parser()->GetParameter(1).toDouble();
    const int offset = p->devDataInt(QStringLiteral("/DEV_DATA_OR1_WLEN2"));
    const int op1 = p->devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP1"));
    const int maxOp2 = p->devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP2_MAX"));
    qDebug() << "OP1 DAC value:" << op1 << ", Max. DAC value:" << maxOp2 << ", Nominal APD gain:" << gain
             << ", Max. APD gain:" << 10;
    if (!(op1 >= 0 && op1 <= maxOp2 && gain >= 0 && gain <= 10.0)) {
        qDebug().noquote() << "Parameter(s) out of range";
        return reply(error(createIllegalParamValueError));
    }
    struct Search
    {
        int dac = 0, step = 100, loops = 0, reference = 0;
        double gain = 0.0;
        bool lastDown = false;
    };
    auto s = std::make_shared<Search>();
    s->dac = op1;
    auto end = [p, dashes, s](const QString &text) {
        qDebug().noquote() << dashes << "\nAPD OP2 DAC value calibration finished with: OP2 =" << text
                           << "; APD gain = " << s->gain << "\n" + dashes + "\n";
        p->finishApdCommand(text);
    };
    auto settle = [p](std::function<void()> then) {
        p->m_apdCommand->next = std::move(then);
        QTimer::singleShot(500, p, [p] { p->stepApdCommand(); });
    };
    auto loop = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakLoop = loop;
    *loop = [p, s, gain, tolerance, offset, maxOp2, settle, end, weakLoop]() {
        auto loop = weakLoop.lock();
        bool success = false, outOfRange = false;
        const double low = gain - tolerance, high = gain + tolerance;
        if (s->gain > high) {
            if (!s->lastDown)
                s->step = qMax(1, s->step / 2);
            s->dac -= s->step;
            s->lastDown = true;
        } else if (s->gain < low) {
            if (s->lastDown)
                s->step = qMax(1, s->step / 2);
            if (s->dac == maxOp2) {
                outOfRange = true;
            } else {
                s->dac = qMin(s->dac + s->step, maxOp2);
                s->lastDown = false;
            }
        } else {
            success = true;
        }
        if (success || outOfRange) {
            qDebug().noquote() << "\nDone. \nSet DAC value to 0.";
            p->m_dvlpApdDacVal->setValue(0);
            return end(success ? QString::number(s->dac) : QStringLiteral("0"));
        }
        p->m_dvlpApdDacVal->setValue(s->dac);
        settle([p, s, offset, end, loop]() {
            const int a = p->m_driver->getAdcValue();
            if (a < 200 || a > 65335) {
                qDebug() << "op2AdcValue out of range:" << a << "Set DAC value to 0.";
                p->m_dvlpApdDacVal->setValue(0);
                return end(error(createSettingsConflictError));
            }
            s->gain = 10.0 * std::log10(double(a - offset) / double(s->reference - offset));
            qDebug() << "DAC value:" << s->dac << ", ADC value:" << a << ", APD Gain:" << s->gain
                     << ", Stepsize:" << s->step << ", Loop count:" << s->loops << "/" << 50;
            if (++s->loops >= 50) {
                qDebug().noquote() << "\nDone. \nSet DAC value to 0.";
                p->m_dvlpApdDacVal->setValue(0);
                return end(QStringLiteral("0"));
            }
            (*loop)();
        });
    };
    auto *command = new ApdCommand;
    command->next = [p, s, op1, offset, settle, end, loop]() {
        p->m_rangVal[2]->setValue(1);
        p->m_dvlpApdDacVal->setValue(op1);
        p->m_dvlpMuxPathSel->setValue(3);
        settle([p, s, offset, end, loop]() {
            s->reference = p->m_driver->getAdcValue();
            qDebug() << "Current APD gain:" << 0 << ", OP1 offset value:" << offset << ", OP2 offset value::" << offset
                     << "\n";
            if (s->reference < 200 || s->reference > 65335) {
                qDebug() << "op1AdcValue out of range. Value:" << s->reference << ", min." << 200 << ", max." << 65335;
                qDebug().noquote() << "Please apply appropriate optical input power.";
                return end(error(createSettingsConflictError));
            }
            qDebug().noquote() << "Start\n";
            (*loop)();
        });
    };
    p->startApdCommand(command);
}
