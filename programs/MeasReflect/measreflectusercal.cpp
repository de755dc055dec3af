// The termination power in use (factory or user calibration), the user-calibration file and
// the user-calibration mode that lights one output at a time.
#include "measreflect.h"

#include "hwdriverinterfacereturnloss.h"
#include "instrroot.h"
#include "laserauxfunc.h"
#include "remotecommandparser.h"
#include "resultdbreturnloss.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupint.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

namespace {
// The file holds six short lines; anything longer is not ours.
constexpr qint64 UserCalFileMaxBytes = 4096;
const char *const UserCalVersion = "1.00";

bool isVersionWord(const QString &word)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}$"));
    return pattern.match(word).hasMatch();
}
}

QString MeasReflect::userCalFile()
{
    return QStringLiteral("/norv/calibfs") + QLatin1Char('/') + QStringLiteral("userCalReflect.cfg");
}

bool MeasReflect::writeUserCalFile(const QString &version, const QVector<double> &powers)
{
    // a new file beside the old one replaces it only when written whole
    QSaveFile file(InstrumentRoot::path(userCalFile()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << version << '\n' << (powers.isEmpty() ? "false" : "true") << '\n';
    for (int i = 0; i < Channels; ++i)
        out << QString::number(powers.value(i), 'g', 12) << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}

MeasReflect::UserCalContents MeasReflect::parseUserCalFile(const QByteArray &text)
{
    UserCalContents contents;
    if (text.size() > UserCalFileMaxBytes) {
        qWarning() << userCalFile() << "is" << text.size() << "bytes long: not a user calibration";
        contents.values.fill(0.0, Channels);
        return contents;
    }
    QString data = QString::fromLatin1(text);
    QTextStream in(&data);
    QString version, flag;
    in >> version >> flag;
    bool complete = true;
    for (int i = 0; i < Channels; ++i) {
        QString word;
        in >> word;
        qDebug() << "ts >> str =" << word;
        bool ok = false;
        const double v = word.toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            qDebug() << "Wandlung in double nicht moeglich";
            complete = false;
        }
        contents.values << (ok && std::isfinite(v) ? v : 0.0);
    }
    // a user calibration is in the file only when it says so and all four powers are numbers
    if (flag != QLatin1String("true") && flag != QLatin1String("false"))
        qWarning() << userCalFile() << "is damaged: no user calibration available";
    else if (flag == QLatin1String("true") && !complete)
        qWarning() << userCalFile() << "holds unreadable powers: no user calibration available";
    contents.available = flag == QLatin1String("true") && complete;
    return contents;
}

QVector<double> MeasReflect::readUserCalFile(const QVector<double> &defaults)
{
    const QString path = InstrumentRoot::path(userCalFile());
    if (!QFile::exists(path)) {
        QFile create(path);
        if (create.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&create);
            out << UserCalVersion << '\n' << "false" << '\n';
            for (int i = 0; i < Channels; ++i)
                out << defaults.value(i) << '\n';
        } else {
            qWarning() << "Unable to create " << userCalFile();
        }
    }
    QFile file(path);
    QByteArray text;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        text = file.read(UserCalFileMaxBytes + 1);
    else
        qWarning() << "Unable to read " << userCalFile();
    const UserCalContents contents = parseUserCalFile(text);
    m_userCalAvbl->forceSetValue(contents.available);
    return contents.values;
}

void MeasReflect::ExecUserCalSave()
{
    MeasReflect *app = s_instance;
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    QVector<double> powers;
    for (int i = 0; i < Channels; ++i) {
        bool ok = false;
        const double v = parser->GetParameter(i).toDouble(&ok);
        // the parser takes "nan" and "inf" for numbers; a termination power is a finite
        // power within the meter's limits
        if (!ok || !std::isfinite(v) || !app || v < app->powValMin || v > app->powValMax) {
            createCommandError(reply);
            parser->reply = reply;
            return;
        }
        powers << v;
    }
    QString version = QString::fromLatin1(UserCalVersion);
    QFile current(InstrumentRoot::path(userCalFile()));
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly | QIODevice::Text)) {
            createMemoryUseError(reply);
            parser->reply = reply;
            return;
        }
        QString word;
        QTextStream(&current) >> word;
        if (isVersionWord(word))
            version = word;
        current.close();
    }
    if (!app->writeUserCalFile(version, powers)) {
        qWarning() << "Unable to write " << userCalFile();
        createMemoryUseError(reply);
        parser->reply = reply;
        return;
    }
    app->m_userCalAvbl->forceSetValue(true);
    for (int i = 0; i < Channels; ++i)
        app->m_userCalValWlen->forceSetValue(QVariant(powers.at(i)), i, i);
    syncData();
    if (app->m_userCalEnab->getValue())
        app->selectFactoryOrUserCalibData(true);
    parser->reply = QString();
}

void MeasReflect::selectFactoryOrUserCalibData(bool userCalEnab)
{
    if (userCalEnab && !m_userCalAvbl->getValue())
        return;
    const QList<QVariant> user = m_userCalValWlen->getValue();
    for (int n = 1; n <= sourceWavelengthCount; ++n) {
        const double power = userCalEnab ? user.value(n - 1).toDouble() : factoryTermPower.at(n - 1);
        m_calValWlen->forceSetValue(QVariant(power), n - 1, n - 1);
        m_powDb[n - 1]->setPowRefPTermDbm(power);
    }
}

// ---------------------------------------------------------------------------------------------
// User-calibration mode

void MeasReflect::prepareForUserCalMode(bool on)
{
    if (!on) {
        switchOnOffUserCalibMode(false);
        return;
    }
    if (m_driver->getLaserOnCount() == 0)
        switchOnOffUserCalibMode(true);
    else
        connect(this, SIGNAL(measFinished(bool)), this, SLOT(switchOnOffUserCalibMode(bool)), Qt::UniqueConnection);
}

void MeasReflect::switchOnOffUserCalibMode(bool userCalModeEnab)
{
    const int w = m_userCalEnabWlen->getValue();
    if (userCalModeEnab) {
        stopTicking();
        disconnect(this, SIGNAL(measFinished(bool)), this, SLOT(switchOnOffUserCalibMode(bool)));
        connect(m_userCalEnabWlen, SIGNAL(setupChanged(int)), this, SLOT(switchToSelectedWlen(int)),
                Qt::UniqueConnection);
        m_driver->setUserCalibMode(true, w);
        m_laserAux->controlActiveLed(m_driver->getLaserOnCount() > 0);
        return;
    }
    disconnect(this, SIGNAL(measFinished(bool)), this, SLOT(switchOnOffUserCalibMode(bool)));
    disconnect(m_userCalEnabWlen, SIGNAL(setupChanged(int)), this, SLOT(switchToSelectedWlen(int)));
    m_driver->setUserCalibMode(false, w);
    m_laserAux->controlActiveLed(m_driver->getLaserOnCount() > 0);
    if (!m_suspended)
        startTicking();
}

void MeasReflect::switchToSelectedWlen(int userCalEnabWlen)
{
    m_driver->selectUserCalWavelength(userCalEnabWlen);
    m_laserAux->controlActiveLed(m_driver->getLaserOnCount() > 0);
}

void MeasReflect::switchUserCalToKRVMode(bool b)
{
    if (!b)
        switchOnOffUserCalibMode(false);
}
