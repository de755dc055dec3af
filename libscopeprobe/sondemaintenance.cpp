// The probe link's maintenance services: the active calibration, the label serial number and the
// firmware update (size check, upload with checksum comparison, flashing, reset).
#include "sondeinterne.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Supprime {
    void operator()(tOrbiskMessage *p) const { DetruitMessage(p); }
};
using Reponse = std::unique_ptr<tOrbiskMessage, Supprime>;

QByteArray TexteReponse(const tOrbiskMessage *p)
{
    return QByteArray(p && p->text ? p->text : "");
}

// An integer in C notation: "0x" hexadecimal, a leading 0 octal, else decimal. False when the
// text is empty or not entirely a number.
bool LitEntierC(const QByteArray &texte, uint32_t *valeur)
{
    if (texte.isEmpty() || texte.startsWith('-'))
        return false;
    char *fin = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(texte.constData(), &fin, 0);
    if (errno != 0 || !fin || *fin != '\0' || v > 0xFFFFFFFFull)
        return false;
    *valeur = uint32_t(v);
    return true;
}

} // namespace

uint32_t CSondeOrbisk::ChecksumBloc(const QByteArray &bloc)
{
    uint32_t somme = 0;
    for (char c : bloc)
        somme += uint8_t(c);
    return somme;
}

int CSondeOrbisk::GetNbCalibrations()
{
    const int n = m_TabCalibrations.size();
    TRACE(2) << "CSondeOrbisk::GetNbCalibrations():" << "m_TabCalibrations contains" << n << "entries. Here is the list:";
    for (int i = 0; i < n; ++i) {
        const tInfosCalibrations *c = m_TabCalibrations[i];
        TRACE(2) << "CAL" << i << ":" << "| nIndex:" << c->nIndex << "| nSortIndex:" << c->nSortIndex
                 << "| nSupportedFibers:" << c->nSupportedFibers << "| Active:" << (c->active ? "\"Yes\"." : "\"No\".")
                 << "| Name:" << c->name;
    }
    return n;
}

void CSondeOrbisk::SetCalibrationActive(int nIndex)
{
    const tInfosCalibrations *pCalibration = GetCalibration(nIndex);
    if (!pCalibration)
        return;
    m_nCalibrationActive = nIndex;
    char item[32];
    std::snprintf(item, sizeof item, "SEL %d", pCalibration->nIndex);
    CChaine listing;
    EnvoieParametrage(listing, item);
    EnvoieParametrage(listing, nullptr);
    TRACE(14) << "CSondeOrbisk::SetCalibrationActive ():" << "Sent to Orbisk: \"" + QString::fromLatin1(item) + "\"";
}

int CSondeOrbisk::SetSerNumLabel(const QString &label)
{
    const bool effacement = label.contains(QStringLiteral("ERASE"), Qt::CaseInsensitive);
    const QString avertissement = QStringLiteral("Warning: CSondeOrbisk::SetZovLabel (") + label + QStringLiteral(" ):");
    if (Deverrouille() != 0) {
        qWarning().noquote() << avertissement << "Unlocking ZOV: FAILED";
        return -7;
    }
    const QByteArray ligne = "LABEL " + label.toLatin1();
    TRACE(28) << "CSondeOrbisk::SetZovLabel():" << "Sending to ZOV:" << "\"" + QString::fromLatin1(ligne) + "\"";
    tOrbiskMessage *pReponse = nullptr;
    const int r = EnvoieMessage(ligne.constData(), &pReponse);
    Reponse reponse(pReponse);
    if (r != 0) {
        qWarning().noquote() << avertissement << "Sending the command \"" + label + "\": FAILED";
        return -10;
    }
    if (!reponse) {
        qWarning().noquote() << avertissement << "Answer from ZOV: - MISSING -";
        return -12;
    }
    TRACE(28) << "Answer from ZOV: " << "->psznType:" << char(reponse->type) << ". ->szCommande" << reponse->command
              << ". ->pszMessage" << reponse->text;
    if (effacement && !TexteReponse(reponse.get()).toUpper().contains("N/A"))
        return -16;
    return 0;
}

bool CSondeOrbisk::UpdateFW_CheckBufferSize(int nTaille, int nOffset)
{
    const QString prefixe = QStringLiteral("CSondeOrbisk::UpdateFW_CheckBufferSize (size = %1 bytes, offset = %2 bytes):")
                                .arg(nTaille)
                                .arg(nOffset);
    if (Deverrouille() != 0) {
        qWarning().noquote() << "Warning:" << prefixe << "Unlocking Orbisk: FAILED";
        return false;
    }
    const QByteArray ligne = "UPL " + QByteArray::number(nTaille) + ' ' + QByteArray::number(nOffset);
    TRACE(28) << prefixe << "Sending to Orbisk:" << ligne.constData();
    tOrbiskMessage *pReponse = nullptr;
    const int r = EnvoieMessage(ligne.constData(), &pReponse);
    Reponse reponse(pReponse);
    if (r != 0) {
        qWarning().noquote() << "Warning:" << prefixe << "Sending the message: FAILED";
        return false;
    }
    if (!reponse) {
        qWarning().noquote() << "Warning:" << prefixe << "Answer from Orbisk:   - MISSING -";
        return false;
    }
    const bool accepte = TexteReponse(reponse.get()) == "1";
    TRACE(28) << "respCode (" << reponse->text << ") equals okayCode (" << "1" << "):" << (accepte ? "Yes" : "No");
    if (accepte)
        m_BlockAnyEnvoieMsg = true;
    return accepte;
}

int CSondeOrbisk::UpdateFW_UploadHexFile(const QByteArray *pBloc)
{
    const QByteArray bloc = pBloc ? *pBloc : QByteArray();
    const QString prefixe = QStringLiteral("CSondeOrbisk::UpdateFW_UploadHexFile ( - %1 bytes - ): ").arg(bloc.size());
    const QString avertissement = QStringLiteral("Warning: ") + prefixe;
    if (Deverrouille() != 0) {
        qWarning() << avertissement << "Unlocking Orbisk: FAILED";
        return -7;
    }
    if (!UpdateFW_CheckBufferSize(bloc.size(), 0)) {
        qWarning() << avertissement << "Too many bytes for Orbisk buffer.";
        return -8;
    }
    // From here every exit lifts the block on command lines: a failed upload must not leave the
    // link silently dropping every later command.
    struct Deblocage {
        CSondeOrbisk *sonde;
        ~Deblocage() { sonde->m_BlockAnyEnvoieMsg = false; }
    } deblocage{this};

    const uint32_t somme = ChecksumBloc(bloc);
    const QByteArray texteSomme = "0x" + QByteArray::number(somme, 16);
    TRACE(28) << prefixe << "Checksum calculated before sending:" << texteSomme.constData();
    tOrbiskMessage *pReponse = nullptr;
    const int r = EnvoieByteArray(std::string(bloc.constData(), size_t(bloc.size())), &pReponse);
    Reponse reponse(pReponse);
    if (r != 0 || !reponse) {
        qWarning() << avertissement << "Sending the message: FAILED";
        return -10;
    }
    m_BlockAnyEnvoieMsg = false;

    QList<QByteArray> parties;
    for (const QByteArray &partie : TexteReponse(reponse.get()).replace(':', ' ').split(' '))
        if (!partie.isEmpty())
            parties << partie;
    while (parties.size() < 3)
        parties << QByteArray();
    if (parties[0] != "1") {
        qWarning() << avertissement << "Answer from Orbisk: Received only" << parties[1].constData() << "(of"
                   << bloc.size() << ") bytes.";
        return -13;
    }
    uint32_t recu = 0;
    const bool egal = LitEntierC(parties[2], &recu) && recu == somme;
    TRACE(28) << prefixe << texteSomme.constData() << parties[2].constData() << "Checksum Test:" << (egal ? "Passed." : "Failed.");
    if (!egal) {
        qWarning() << avertissement << "Bad Checksum: Before:" << texteSomme.constData() << ". After:"
                   << parties[2].constData() << ".";
        return -14;
    }
    return 0;
}

int CSondeOrbisk::UpdateFW_FlashBinaries()
{
    const char *avertissement = "Warning: CSondeOrbisk::UpdateFW_FlashBinaries(): ";
    if (Deverrouille() != 0) {
        qWarning() << avertissement << "Unlocking Orbisk: FAILED";
        return -7;
    }
    // The probe flashes before it answers; the wait for the answer is long while this is set. It is
    // lifted on every exit, so a failed flash does not leave later exchanges waiting 20 s.
    m_WaitForReadyFBI = true;
    struct Fin {
        CSondeOrbisk *sonde;
        ~Fin() { sonde->m_WaitForReadyFBI = false; }
    } fin{this};
    TRACE(28) << "CSondeOrbisk::UpdateFW_FlashBinaries():" << "Sending to Orbisk:" << "\"FBI\"";
    tOrbiskMessage *pReponse = nullptr;
    const int r = EnvoieMessage("FBI", &pReponse);
    Reponse reponse(pReponse);
    if (r != 0) {
        qWarning() << avertissement << "Sending the command \"FBI\": FAILED";
        return -11;
    }
    if (!reponse) {
        qWarning() << avertissement << "Answer from Orbisk: - MISSING -";
        return -12;
    }
    const QByteArray texte = TexteReponse(reponse.get());
    const QList<QByteArray> parties = texte.split(':');
    QList<QByteArray> nonVides;
    for (const QByteArray &p : parties)
        if (!p.isEmpty())
            nonVides << p;
    bool ok = false;
    int code = nonVides.value(0).trimmed().toInt(&ok);
    if (!ok)
        code = 0;
    const QByteArray detail = nonVides.value(1);
    switch (code) {
    case 1:
        return 0;
    case 0:
        qWarning() << avertissement << detail << "Error in parsing and validating hex checksum.";
        return -16;
    case -1:
        qWarning() << avertissement << detail << "Error in flashing / validating.";
        if (detail.contains("SRAM"))
            return -17;
        if (detail.contains("DDRAM"))
            return -18;
        return -19;
    default:
        qWarning() << avertissement << "Unexpected Response from Orbisk:" << texte;
        return -20;
    }
}

void CSondeOrbisk::UpdateFW_Reset()
{
    m_BlockAnyEnvoieMsg = false;
    m_WaitForReadyFBI = false;
    qDebug() << m_chPrefixe.c_str() << "CSondeOrbisk::UpdateFW_Reset():" << "Assign m_BlockAnyEnvoieMsg =" << false
             << "Assign m_WaitForReadyFBI   =" << false;
}
