// The probe link's capture with test: the stills, the feature map and the inspection report
// collected as one consistent set, and the exchange log of that collection.
#include "sondeinterne.h"

#include <QElapsedTimer>
#include <QTime>

#include <cmath>
#include <cstring>

tOrbiskMessage *const CSondeOrbisk::kSansMessage = reinterpret_cast<tOrbiskMessage *>(-1);

using sonde::Mot16;
using sonde::NumeroImage;
using sonde::Resolution;

namespace {

// Seconds of the day of a "hh:mm:ss,zzz" time stamp.
double SecondesDuJour(const QString &horodatage)
{
    const QTime t = QTime::fromString(horodatage, QStringLiteral("hh:mm:ss,zzz"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000.0 : 0;
}

QString Apres(const QString &texte, const QString &balise, int n)
{
    const int i = texte.indexOf(balise);
    return i < 0 ? QString() : texte.mid(i + balise.size(), n);
}

} // namespace

double CSondeOrbisk::GetXmlValue(const QString &xml, const QString &nom)
{
    const QString balise = QLatin1Char('<') + nom.trimmed() + QLatin1Char('>');
    const int i = xml.indexOf(balise);
    QString partie;
    bool ok = false;
    double valeur = 0;
    if (i >= 0) {
        partie = xml.mid(i + balise.size(), 25);
        const int fin = partie.indexOf(QStringLiteral("</"));
        if (fin >= 0)
            partie.truncate(fin);
        valeur = partie.trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(valeur)) {
        qWarning().noquote() << QStringLiteral("CSondeOrbisk::GetXmlValue(---, \"%1\"):").arg(nom)
                             << QStringLiteral("Converting \"%1\" into a double FAILED").arg(partie);
        return 0;
    }
    return valeur;
}

void CSondeOrbisk::EnterLog(const QString &texte, tOrbiskMessage *pMessage, double dSecondes)
{
    if (!TraceActive(29))
        return;
    const QString tete = QStringLiteral("%1 %2: %3").arg(QString::fromStdString(m_chPrefixe), QStringLiteral("Flg29"), texte);
    if (pMessage == kSansMessage) {
        qDebug() << tete;
        return;
    }
    if (!pMessage) {
        qDebug() << tete << "NULL message.";
        return;
    }
    const QChar type = QChar(std::toupper(pMessage->type));
    QString description;
    if (type == QLatin1Char('F') || type == QLatin1Char('S')) {
        const int resolution = Resolution(pMessage);
        const QString famille = resolution < 1000 ? QStringLiteral("HHH") : QStringLiteral("LLL");
        if (type == QLatin1Char('F')) {
            description = QStringLiteral("Type '%1': No. %2, %3 nm/Pxl; Center: x=%4, y=%5; %6.")
                              .arg(type)
                              .arg(NumeroImage(pMessage), 3)
                              .arg(resolution, 6)
                              .arg(QStringLiteral("---"), 8)
                              .arg(QStringLiteral("---"), 8)
                              .arg(famille);
            if (dSecondes >= 0)
                description += QStringLiteral("Analyze time: %1 s.").arg(dSecondes);
        } else {
            description = QStringLiteral("Type '%1': No. %2, %3 nm/Pxl; Center: x=%4, y=%5; %6")
                              .arg(type)
                              .arg(NumeroImage(pMessage), 3)
                              .arg(resolution, 6)
                              .arg(Mot16(pMessage, 10), 8)
                              .arg(Mot16(pMessage, 12), 8)
                              .arg(famille);
        }
    } else if (type == QLatin1Char('I')) {
        const QString rapport = QString::fromLatin1(pMessage->text ? pMessage->text : "");
        const QString um = Apres(rapport, QStringLiteral("<UMPerPixel>"), 5);
        description = QStringLiteral("Type '%1': No. ???, %2 um/Pxl; Center: x=%3, y=%4; %5")
                          .arg(type)
                          .arg(um, 6)
                          .arg(Apres(rapport, QStringLiteral("<XGlassPix>"), 7), 8)
                          .arg(Apres(rapport, QStringLiteral("<YGlassPix>"), 7), 8)
                          .arg(um.startsWith(QLatin1Char('1')) ? QStringLiteral("LLL") : QStringLiteral("HHH"));
    } else if (type == QLatin1Char('N')) {
        description = QStringLiteral("Type '%1': Command: %2, Msg: %3")
                          .arg(type)
                          .arg(QString::fromLatin1(pMessage->command), QString::fromLatin1(pMessage->text ? pMessage->text : ""));
    } else {
        description = QStringLiteral("Type '%1'").arg(type);
    }
    qDebug() << tete << description;
}

int CSondeOrbisk::CaptureTestImage(CVectorFast<tOrbiskMessage *, 4> &resultats)
{
    std::lock_guard<std::mutex> verrou(m_Mutex_Capture);
    SupprimeAncienMessage("VID");
    SupprimeAncienMessage("TST");

    bool testTardif = false;
    if (m_bVideoActive) {
        SupprimeAncienMessage("S");
        SupprimeAncienMessage("F");
        SupprimeAncienMessage("I");
        if (EnvoieMessage("TST") == 0)
            DetruitMessage(PrendPlusAncien("VID", 1000));
        if (m_bVideoActive) {
            m_nErrorCodeTest = -20;
            return -1;
        }
    } else {
        testTardif = true;
    }

    enum { Stills, Resultats } etape = Stills;
    int code = -20;
    int manques = 0;
    int numeroCapture = -1;
    tOrbiskMessage *s1 = nullptr, *s2 = nullptr, *carte = nullptr, *rapport = nullptr;
    int resolutionRef = 0, centreXRef = 0, centreYRef = 0;
    QString horodatagePrecedent, horodatage = timeStamp(), horodatageStill;
    QElapsedTimer total;
    total.start();
    bool complet = false;
    auto remplace = [](tOrbiskMessage *&place, tOrbiskMessage *p) {
        DetruitMessage(place);
        place = p;
    };

    // The probe's messages show it is there: its presence is tested before the first wait only when
    // it was sent nothing (a test its own button started), and then after a wait that brought
    // nothing. A probe busy sending the pictures of its test may answer no other command before
    // its last one, and a loaded host comes back to the line later than the short silence after
    // which the presence test asks: asked after every picture, it takes such a probe for one lost.
    bool presenceDouteuse = testTardif;
    for (int passe = 0; passe < 25 && !complet; ++passe) {
        if (presenceDouteuse && TestePresenceMini() != 0) {
            EnterLog(QStringLiteral("Connection to camera is lost. Giving up.    Disconnected  Disconnected  Disconnected  Disconnected"),
                     kSansMessage);
            if (IsFwCrashAssumed())
                qDebug() << "CSondeOrbisk::CaptureTestImage():" << "Camera firmware crash detected.";
            code = -24;
            break;
        }
        tOrbiskMessage *p = etape == Stills ? RecoitMessage("S", "F", "TST") : RecoitMessage("F", "I", "TST");
        horodatagePrecedent = horodatage;
        horodatage = timeStamp();
        presenceDouteuse = !p;
        if (!p) {
            const qint64 ms = total.elapsed();
            const bool abandon = ms > 45000 || manques > 14;
            EnterLog(QStringLiteral("%1 No \"%2\" msg received (waited: %3 - %4. Total: %5 ms). %6. ")
                         .arg(abandon ? QStringLiteral("ERROR:  ") : QStringLiteral("WARNING:"),
                              etape == Stills ? QStringLiteral("S/F/TST") : QStringLiteral("F/I/TST"), horodatagePrecedent,
                              horodatage)
                         .arg(ms)
                         .arg(abandon ? QStringLiteral("Giving up") : QStringLiteral("Trying again")),
                     kSansMessage);
            ++manques;
            if (abandon) {
                code = -21;
                break;
            }
            continue;
        }
        const double secondes = SecondesDuJour(horodatage)
                                - (horodatageStill.isEmpty() ? 0.0 : SecondesDuJour(horodatageStill));
        EnterLog(horodatage + QStringLiteral(": Just received:"), p, secondes);

        const char type = char(std::toupper(p->type));
        if (type == 'S') {
            horodatageStill = horodatage;
            const int n = NumeroImage(p);
            const int r = Resolution(p);
            if (numeroCapture < 0 || n != numeroCapture) {
                remplace(s1, p);
                remplace(s2, nullptr);
                numeroCapture = n;
            } else if (s1 && Resolution(s1) == r) {
                remplace(s1, p);
            } else if (s2 && Resolution(s2) == r) {
                remplace(s2, p);
            } else if (s1 && !s2) {
                s2 = p;
                if (testTardif)
                    EnvoieMessage("TST");
                // The low-magnification picture has the larger resolution value.
                if (Resolution(s2) > Resolution(s1))
                    std::swap(s1, s2);
                resolutionRef = Resolution(s1);
                centreXRef = Mot16(s1, 10);
                centreYRef = Mot16(s1, 12);
            } else {
                qDebug() << "ERROR while receiving still images:"
                         << QStringLiteral("pTrameS1: %1. pTrameS2: %2.")
                                .arg(s1 ? QStringLiteral("is present") : QStringLiteral("is missing"),
                                     s2 ? QStringLiteral("is present") : QStringLiteral("is missing"))
                         << "Expected: Just one image is present.";
                DetruitMessage(p);
            }
            etape = Stills;
            code = 0;
        } else if (type == 'F') {
            if (!s1 || !s2) {
                qWarning() << "CSondeOrbisk::CaptureTestImage(): ERROR:" << "Feature map received without the still images before.";
                DetruitMessage(p);
                code = -22;
                break;
            }
            if (NumeroImage(p) != numeroCapture) {
                DetruitMessage(p);
            } else {
                remplace(carte, p);
                complet = rapport != nullptr;
            }
            etape = Resultats;
        } else if (type == 'I') {
            if (!s1 || !s2) {
                qWarning() << "CSondeOrbisk::CaptureTestImage(): ERROR:" << "Inspection report received without the still images before.";
                DetruitMessage(p);
                code = -23;
                break;
            }
            const QString texte = QString::fromLatin1(p->text ? p->text : "");
            const long long dx = std::llabs((long long)std::trunc(GetXmlValue(texte, QStringLiteral("XGlassPix")) * 10) - centreXRef);
            const long long dy = std::llabs((long long)std::trunc(GetXmlValue(texte, QStringLiteral("YGlassPix")) * 10) - centreYRef);
            const long long dr = std::llabs((long long)std::trunc(GetXmlValue(texte, QStringLiteral("UMPerPixel")) * 1000) - resolutionRef);
            if (dx < 2 && dy < 2 && dr < 2) {
                remplace(rapport, p);
                complet = carte != nullptr;
            } else {
                qDebug() << "Inspection report does not match: Differences:"
                         << QStringLiteral("nm/Pxl: %1; CenterPosition: X: %2, Y: %3").arg(dr).arg(dx).arg(dy);
                DetruitMessage(p);
            }
            etape = Resultats;
        } else if (type == 'N' && QByteArray(p->command).trimmed() == "TST") {
            bool ok = false;
            const QByteArray texte = QByteArray(p->text ? p->text : "").trimmed();
            code = texte.toInt(&ok);
            if (!ok) {
                qWarning() << "FAILED: Converting to Int:" << texte << ". Assuming: TST error code:" << -999;
                code = -1;
            }
            EnterLog(QStringLiteral("Test FAILED. Err: %1").arg(code), p);
            DetruitMessage(p);
            break;
        } else if (type == 'N') {
            EnterLog(QStringLiteral("Message received and ignored:"), p);
            DetruitMessage(p);
        } else {
            qWarning() << "CSondeOrbisk::CaptureTestImage(): ERROR:" << "Unexpectedly received a message of type"
                       << QStringLiteral("'%1'").arg(QChar(type)) << ": Ignored";
            DetruitMessage(p);
        }
    }

    if (code != 0) {
        for (tOrbiskMessage *p : {s1, s2, carte, rapport})
            DetruitMessage(p);
    } else {
        const char *noms[] = {"Finally: S1", "Finally: S2", "Finally: F ", "Finally: I "};
        tOrbiskMessage *tenus[] = {s1, s2, carte, rapport};
        for (int i = 0; i < 4; ++i) {
            if (!tenus[i])
                continue;
            EnterLog(QString::fromLatin1(noms[i]), tenus[i]);
            resultats.push_back(tenus[i]);
        }
    }
    m_nErrorCodeTest = code;
    return code == 0 ? 0 : -1;
}
