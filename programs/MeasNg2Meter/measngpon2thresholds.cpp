#include "measngpon2.h"

#include "devdatamgrngpon2.h"
#include "instrroot.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "thresholdsetfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const EnumStrTable ponTypeTable[] = {{0, "B-PON"}, {1, "G-PON"}, {2, "NG-PON2"}};
const EnumStrTable locationTable[] = {{0, "FDH"}, {1, "FDT"}, {2, "ONT"}, {3, "Anywhere"}};
const EnumStrTable splitterTable[] = {{0, "1:32"}};
const EnumStrTable vendorTable[] = {{0, "Arris"}, {1, "Tellabs"}, {2, "Nokia"}, {3, "NA"}};
const char *const templateDirectory = "/var/tmp/templates";

} // namespace

void MeasNgpon2::createThresholdSettings()
{
    removeSetCopies();
    thrsPonType = new SetupEnum(QStringLiteral("/THRS_PON_TYPE"), 0, ponTypeTable, 3, true, true);
    thrsLctn = new SetupEnum(QStringLiteral("/THRS_LCTN"), 0, locationTable, 4, true, true);
    thrsSpltType = new SetupEnum(QStringLiteral("/THRS_SPLT_TYPE"), 0, splitterTable, 1, true, true);
    thrsVndr = new SetupEnum(QStringLiteral("/THRS_VNDR"), 0, vendorTable, 4, true, true);
    connect(thrsPonType, SIGNAL(setupChanged(int,QString)), this, SLOT(setManufacturerInhibitList(int)));

    copyFactorySets();
    QMap<QString, QVariant> names;
    populateThrsNamesList(names);
    thrsNames = new SetupMapItem(QStringLiteral("/SENS_THRS_NAMES"), names, QVariant(QString()), false, false);
    thrsName = new SetupString(QStringLiteral("/SENS_THRS_NAME"), getThrsSetName(), false, false);

    connect(thrsLctn, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    connect(thrsLctn, SIGNAL(setupChanged(int,QString)), this, SLOT(processChangedLocation(int)));
    for (SetupEnum *s : {thrsPonType, thrsSpltType, thrsVndr})
        connect(s, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    connect(thrsPonType, SIGNAL(setupChanged(int,QString)), this, SLOT(updateWavelengthSelection(int,QString)));
}

QString MeasNgpon2::getThrsSetName()
{
    return thrsPonType->getString() + QLatin1Char('.') + thrsLctn->getString() + QLatin1Char('.')
           + thrsSpltType->getString().replace(QLatin1Char(':'), QLatin1Char('-')) + QLatin1Char('.')
           + thrsVndr->getString();
}

void MeasNgpon2::setManufacturerInhibitList(int ponType)
{
    thrsVndr->setInhibitList({});
    QList<int> inhibit;
    int fallback = 0;
    switch (ponType) {
    case 0:
        inhibit = {2};
        break;
    case 1:
        inhibit = {1};
        break;
    case 2:
        inhibit = {0, 2, 1};
        fallback = 3;
        break;
    default:
        break;
    }
    if (inhibit.contains(thrsVndr->getValue()))
        thrsVndr->setValue(fallback);
    thrsVndr->setInhibitList(inhibit);
}

void MeasNgpon2::updateThresholdSettings()
{
    for (SetupEnum *s : {thrsPonType, thrsLctn, thrsSpltType, thrsVndr})
        disconnect(s, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    const int location = thrsLctn->getValue();
    const int ponType = thrsPonType->getValue();
    if (location != 3 && ponType != 2 && thrsVndr->getValue() == 3)
        thrsVndr->setValue(0);
    if (location == 3 && ponType != 2)
        thrsVndr->setValue(3);
    for (SetupEnum *s : {thrsPonType, thrsLctn, thrsSpltType, thrsVndr})
        connect(s, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    sensThrsLoad(getThrsSetName());
}

// ---------------------------------------------------------------------------------------------
// Templates

int MeasNgpon2::createThrsFileTemplates()
{
    const QString templates = InstrumentRoot::path(QString::fromLatin1(templateDirectory));
    qDebug().noquote() << (QDir().mkpath(templates) ? "true" : "false");
    const QString factory = InstrumentRoot::path(factoryDirectory());
    qDebug().noquote() << QStringLiteral("Exists: ")
                              + (QFile::exists(factory + QStringLiteral("/Template_with_NA_wavelength.xml")) ? "true" : "false");
    const QString model = templates + QStringLiteral("/Template.xml");
    qDebug().noquote() << (QFile::copy(factory + QStringLiteral("/Template.xml"), model) ? "true" : "false");
    int count = 0;
    for (const char *pon : {"B-PON.", "G-PON.", "NG-PON2."})
        for (const char *location : {"CO.", "FDH.", "FDT.", "ONT."})
            for (const char *splitter : {"1-32."})
                for (const char *vendor : {"Tellabs", "Arris", "Nokia", "NA"}) {
                    const QString display = QString::fromLatin1(pon) + QString::fromLatin1(location)
                                            + QString::fromLatin1(splitter).replace(QLatin1Char('-'), QLatin1Char(':'))
                                            + QString::fromLatin1(vendor);
                    const QString path = templates + QStringLiteral("/ThrsSet_") + QString::fromLatin1(pon)
                                         + QString::fromLatin1(location) + QString::fromLatin1(splitter)
                                         + QString::fromLatin1(vendor) + QStringLiteral(".xml");
                    QFile::copy(model, path);
                    QFile file(path);
                    if (!file.open(QIODevice::ReadWrite)) {
                        qDebug().noquote() << QStringLiteral("(ERR) Unable to open file: \"%1\"").arg(path);
                        continue;
                    }
                    QByteArray text = file.readAll();
                    text.replace("template", display.toLatin1());
                    file.seek(0);
                    file.write(text);
                    file.resize(text.size());
                    file.close();
                    ++count;
                }
    qDebug().noquote() << QStringLiteral("MeasNgpon2::createThrsFileTemplates() done \nNumber of files created: %1 "
                                         "Expected: %2").arg(count).arg(3 * 4 * 1 * 4);
    return count;
}

void MeasNgpon2::createThrsSetTemplates()
{
    static_cast<MeasNgpon2 *>(instance)->createThrsFileTemplates();
    instance->getParser()->reply = QString();
}

void MeasNgpon2::sensThrsLoad(QString thrsSetName)
{
    qDebug().noquote() << QStringLiteral("Load Threshold Set: \"%1\"").arg(thrsSetName);
    loadFactorySet(thrsSetName);
}

void MeasNgpon2::sensThrsRefused()
{
    QString reply;
    createCommandError(reply);
    instance->getParser()->reply = reply;
}
