// Live view: the acquisition thread that fetches the probe's live frames into the host's direct
// buffer or onto the camera area, the freeze and thaw handshake, the automatic illumination and
// the focus values.
#include "sondeinterne.h"

#include "camera.h"
#include "environnement.h"
#include "instrclock.h"


#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

void DoubleImageNB8VersNB8(const unsigned char* s, int w, int h, unsigned char* d)
{
    if (!s || !d || w < 1 || h < 1)
        return;
    for (int y = 0; y < h; ++y) {
        const int y1 = y + 1 < h ? y + 1 : y;
        for (int x = 0; x < w; ++x) {
            const int x1 = x + 1 < w ? x + 1 : x;
            const int a = s[y * w + x], b = s[y * w + x1], c = s[y1 * w + x], e = s[y1 * w + x1];
            unsigned char* haut = d + size_t(2 * y) * size_t(2 * w) + 2 * x;
            unsigned char* bas = haut + 2 * w;
            haut[0] = static_cast<unsigned char>(a);
            haut[1] = static_cast<unsigned char>((a + b) / 2);
            bas[0] = static_cast<unsigned char>((a + c) / 2);
            bas[1] = static_cast<unsigned char>((a + b + c + e) / 4);
        }
    }
}

void QuartDImageNB8VersNB8(const unsigned char* s, int w, int h, unsigned char* d)
{
    if (!s || !d || w < 2 || h < 2)
        return;
    const int w2 = w / 2, h2 = h / 2;
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x) {
            const unsigned char* p = s + size_t(2 * y) * size_t(w) + 2 * x;
            d[y * w2 + x] = static_cast<unsigned char>((p[0] + p[1] + p[w] + p[w + 1]) / 4);
        }
}

int CCamera::DemarreVisu()
{
    m_bPause = false;
    if (m_nFD < 0 || m_bTacheAcquisition)
        return -1;
    std::lock_guard<std::mutex> visu(m_MutexVisu);
    // A thread that ended by itself (no usable display) is collected before a new one starts.
    if (m_TacheAcquisition.joinable())
        m_TacheAcquisition.join();
    SetCentrageAuto(m_bCentrageAuto);
    TRACE(17) << "CCamera::DemarreVisu(): Creating pThread \"Acquisition\".";
    m_bTacheAcquisition = true;
    try {
        m_TacheAcquisition = std::thread(&CCamera::TacheAcquisitionImage, this);
    } catch (const std::system_error&) {
        m_bTacheAcquisition = false;
        return -1;
    }
    return 0;
}

int CCamera::ArreteVisu()
{
    {
        std::lock_guard<std::mutex> visu(m_MutexVisu);
        if (m_bTacheAcquisition) {
            m_bTacheAcquisition = false;
            while (m_bAcquisitionEnCours)
                MSleep(100);
        }
        if (m_TacheAcquisition.joinable())
            m_TacheAcquisition.join();
    }
    EcranBleu();
    return 0;
}

bool CCamera::DegelImage()
{
    if (!m_bAcquisitionEnCours)
        return false;
    if (!m_bGele)
        return true;
    m_bDemandeDegel = true;
    // The thread answers within a pass; a thread that ends meanwhile ends the wait too.
    while (m_bDemandeDegel && m_bAcquisitionEnCours)
        MSleep(100);
    SetNoImageFocus(0);
    return !m_bGele;
}

void CCamera::ContrasteAuto(int nSecondes)
{
    m_nDureeContrasteAuto = nSecondes < 4 ? 3 : nSecondes;
    m_nEtatContrasteAuto = 2;
    while (m_nFD >= 0 && m_nEtatContrasteAuto != 0 && m_bTacheAcquisition)
        MSleep(100);
}

bool CCamera::WaitImageCamera()
{
    if (!m_bTacheAcquisition)
        return false;
    m_EvenementImage.Efface();
    m_EvenementImage.Attend();
    return true;
}

int CCamera::SetModePleinEcran(bool b)
{
    if (m_pBufferDirect) {
        m_bModePleinEcran = false;
        return 0;
    }
    if (b == m_bModePleinEcran)
        return 0;
    if (!m_bAcquisitionEnCours) {
        m_bModePleinEcran = b;
        return 0;
    }
    TRACE(30) << "CCamera::SetModePleinEcran():  ArreteVisu().";
    ArreteVisu();
    m_bModePleinEcran = b;
    m_bGele = b && m_nNoImageAvecFocus != 0;
    const int r = DemarreVisu();
    TRACE(30) << "CCamera::SetModePleinEcran():  DemarreVisu() done.";
    TRACE(30) << "m_bModePleinEcran is now:" << (m_bModePleinEcran ? "\"True\"" : "\"False\"");
    return r;
}

int CCamera::ObtientTrame(int nIndex)
{
    if (m_eModeCamera != 3 || !m_pSondeOrbisk)
        return 2;
    tOrbiskMessage* pTrame = m_pSondeOrbisk->GetTrame();
    if (!pTrame || !pTrame->content || pTrame->length < 14) {
        m_nQualiteFocus = -1;
        m_nFocusWaterMark = 0;
        if (m_pSondeOrbisk->IsAppuiBoutonCapture())
            m_nLatchBoutonCapture = 1;
        return 8;
    }
    const unsigned char* c = reinterpret_cast<const unsigned char*>(pTrame->content);
    const int largeur = c[2] | (c[3] << 8);
    const int hauteur = c[4] | (c[5] << 8);
    const long long taille = static_cast<long long>(largeur) * hauteur;
    // A frame whose pixels would not fit its own content is as unusable as one of another size.
    if (taille != m_Trames[nIndex].nTaille || 14 + taille > pTrame->length || !m_Trames[nIndex].pBuffer) {
        m_nQualiteFocus = 0;
        m_nFocusWaterMark = 0;
        return 2;
    }
    std::memcpy(m_Trames[nIndex].pBuffer, c + 14, size_t(taille));
    m_nQualiteFocus = c[6] * 100 / 255;
    m_nFocusWaterMark = c[7] * 100 / 255;
    return 1;
}

void CCamera::CalculeHistogramme(int* h, const unsigned char* pTrame, int w, int ht, bool bModeLarge)
{
    std::fill(h, h + 256, 0);
    if (!pTrame || w < 1 || ht < 1)
        return;
    const int margeY = bModeLarge ? ht * 7 / 50 : ht * 7 / 100;
    const int margeX = bModeLarge ? w * 7 / 50 : w * 7 / 100;
    for (int y = margeY; y < ht - margeY; ++y)
        for (int x = margeX; x < w - margeX; ++x)
            ++h[pTrame[size_t(y) * size_t(w) + size_t(x)]];
}

int CCamera::CalculeContrasteAuto(const int* h)
{
    const int L0 = m_nLuminosite, C0 = m_nContraste;
    int L = L0;
    const bool tropClair = h[255] > 10 || h[254] > 80;
    int nMax = 0;
    for (int v = 240; v <= 253; ++v)
        nMax += h[v];
    if (tropClair)
        nMax += h[254] + h[255];
    const int nMin = h[0] + h[1] + h[2] + h[3];
    int classe;
    if (nMin <= 10)
        classe = tropClair ? 1 : 0;
    else
        classe = nMax > 20 ? 3 : (tropClair ? 3 : 2);
    static const char* const kFormats[] = {
        "default: m_nLuminosite = %d, m_nContraste = %d, nMin = %d, nMax = %d\r\n",
        "cImageTropClaire : m_nLuminosite = %d, m_nContraste = %d, nMin = %d, nMax = %d\r\n",
        "cImageTropSombre : m_nLuminosite = %d, m_nContraste = %d, nMin = %d, nMax = %d\r\n",
        "cImageTropSombre & cImageTropClaire: m_nLuminosite = %d, m_nContraste = %d, nMin = %d, nMax = %d\r\n"};
    std::printf(kFormats[classe], L0, C0, nMin, nMax);
    switch (classe) {
    case 2:
        if (L < 99)
            L += 2;
        break;
    case 3:
        if (L > 0)
            L -= 1;
        break;
    case 1:
        if (L >= 1)
            L -= (nMax > 1000 && L > 10) ? 10 : 1;
        break;
    default: {
        int lo = 0, hi = 0;
        for (int v = 0; v <= 254; ++v)
            if (h[v] > 40) {
                lo = v;
                break;
            }
        for (int v = 255; v >= 0; --v)
            if (h[v] > 40) {
                hi = v;
                break;
            }
        if (hi < 240 && L < 99)
            L += hi - lo < 190 ? 2 : 1;
        break;
    }
    }
    m_nContraste = L;
    SetLuminosite(L);
    if (L == L0 && L == C0)
        m_nEtatContrasteAuto = 0;
    return classe;
}

void CCamera::TacheAcquisitionImage(CCamera* pCamera)
{
    if (pCamera)
        pCamera->BoucleAcquisition();
}

void CCamera::BoucleAcquisition()
{
    if (!m_Display.IsValide() && !m_pBufferDirect)
        return;
    int largeurLive = 320, hauteurLive = 240;
    if (m_nFD >= 0 && m_pSondeOrbisk) {
        largeurLive = m_pSondeOrbisk->GetTailleLive('x');
        hauteurLive = m_pSondeOrbisk->GetTailleLive('y');
    }
    const bool pleinEcran = m_bModePleinEcran;
    m_nLargeurAffichage = pleinEcran ? 640 : 320;
    m_nHauteurAffichage = pleinEcran ? 480 : 240;
    const tPoint vue = pleinEcran ? m_VueLarge : m_Cases[0];
    int copieX = 0, copieY = 0;
    XImage* imageVue = nullptr;
    if (m_pBufferDirect) {
        copieX = std::min(largeurLive, m_pBufferDirect->nTailleX);
        copieY = std::min(hauteurLive, m_pBufferDirect->nTailleY);
        if ((m_pBufferDirect->nNbBitPlanes != 1 || copieX != largeurLive || copieY != hauteurLive)
            && Sv_Get_Verbosite_Msg_Log() > 4) {
            char texte[256];
            std::snprintf(texte, sizeof texte,
                          "Buffer direct incompatible\r\n, (nNbBitPlanes(%d) != 1) ou (nTailleX(%d) != %d) ou (nTailleY(%d) != %d)",
                          m_pBufferDirect->nNbBitPlanes, m_pBufferDirect->nTailleX, largeurLive, m_pBufferDirect->nTailleY,
                          hauteurLive);
            Sv_Error(5, texte, __FILE__, __LINE__, 0);
        }
    } else {
        imageVue = m_Display.XGetImage(vue.x, vue.y, m_nLargeurAffichage, m_nHauteurAffichage);
        if (!imageVue)
            return;
    }
    TRACE(30) << "CCamera::TacheAcquisitionImage():  Skipped: Setting Brightness to" << m_nLuminosite.load() << "percent.";
    TRACE(30) << "CCamera::TacheAcquisitionImage():  Skipped: Setting Contrast   to" << m_nContraste.load() << "percent.";

    m_bAcquisitionEnCours = true;
    auto t0 = std::chrono::steady_clock::now();
    if (m_nFD >= 0 && m_pSondeOrbisk)
        m_pSondeOrbisk->DemarreAcquisition();
    const size_t tailleTrame = size_t(largeurLive) * size_t(hauteurLive);
    std::vector<unsigned char> trame(tailleTrame);
    std::vector<unsigned char> affichage(size_t(m_nLargeurAffichage) * size_t(m_nHauteurAffichage));
    std::vector<int> histogramme(256);
    m_nQualiteFocus = 0;
    m_nFocusWaterMark = 0;
    m_nLatchBoutonCapture = 0;
    int index = 0;
    int classe = 0;
    int nImagesSeconde = 0;
    int secondeCourante = -1;

    auto controleDegel = [&]() -> bool {
        if (!m_bDemandeDegel)
            return false;
        if (m_eModeCamera == 3 && m_pSondeOrbisk)
            m_pSondeOrbisk->DemarreAcquisition();
        m_bDemandeDegel = false;
        m_bGele = false;
        return true;
    };

    while (m_bTacheAcquisition) {
        if (m_pSondeOrbisk)
            m_pSondeOrbisk->SetCaptureAutorisee(!m_bGele && m_nNoImageAvecFocus == 0);
        if (m_bGele) {
            m_nQualiteFocus = 0;
            m_nFocusWaterMark = 0;
            m_bDemandeCapture = false;
            m_EvenementTrame.Poste();
            m_nEtatContrasteAuto = 0;
            t0 = std::chrono::steady_clock::now();
            m_EvenementImage.Poste();
            controleDegel();
            MSleep(200);
            continue;
        }
        const int resultat = ObtientTrame(index);
        if (resultat == 1) {
            const unsigned char* source = m_Trames[index].pBuffer;
            if (m_nFormatTrame == 2 || m_nFormatTrame == 3) {
                std::memcpy(trame.data(), source, tailleTrame);
            } else {
                // Three bytes a pixel: the first of each is taken, within the frame's own bytes.
                const size_t n = std::min(tailleTrame, size_t(m_Trames[index].nTaille) / 3);
                for (size_t i = 0; i < n; ++i)
                    trame[i] = source[3 * i];
            }
            if (!m_bPause) {
                if (m_pBufferDirect) {
                    for (int y = 0; y < copieY; ++y)
                        std::memcpy(m_pBufferDirect->pBuffer + size_t(y) * size_t(copieX),
                                    trame.data() + size_t(y) * size_t(copieX), size_t(copieX));
                    if (CSondeOrbisk::TraceActive(22)) {
                        const QTime heure = InstrumentClock::now().time();
                        const int seconde = heure.second();
                        if (secondeCourante >= 0 && seconde != secondeCourante) {
                            qDebug().noquote() << QStringLiteral("Flg22: CCamera::TacheAcquistionImage(): ").leftJustified(40)
                                                      + QStringLiteral("At ") + heure.toString(QStringLiteral("hh:mm:ss.zzz"))
                                                      + QStringLiteral(": ") + QString(nImagesSeconde, QLatin1Char('X')).leftJustified(13)
                                                      + QStringLiteral("(%1 fps).").arg(nImagesSeconde, 2)
                                                      + QStringLiteral(" Step 2: Acquire..");
                            nImagesSeconde = 0;
                        }
                        secondeCourante = seconde;
                        ++nImagesSeconde;
                    }
                } else if (largeurLive == m_nLargeurAffichage) {
                    std::memcpy(affichage.data(), trame.data(), std::min(affichage.size(), tailleTrame));
                } else if (largeurLive > m_nLargeurAffichage) {
                    QuartDImageNB8VersNB8(trame.data(), largeurLive, hauteurLive, affichage.data());
                } else if (largeurLive * 2 == m_nLargeurAffichage && hauteurLive * 2 <= m_nHauteurAffichage) {
                    DoubleImageNB8VersNB8(trame.data(), largeurLive, hauteurLive, affichage.data());
                }
            }
            m_bDemandeCapture = false;
        } else {
            if (resultat == 5) {
                MSleep(200);
                continue;
            }
            if (resultat == 0 && Sv_Get_Verbosite_Msg_Log() > 4) {
                char texte[64];
                std::snprintf(texte, sizeof texte, "%s, %d eCaptureInconnu", "TacheAcquisitionImage", __LINE__);
                Sv_Error(5, texte, __FILE__, __LINE__, 0);
            }
            if (resultat != 2 && resultat != 0)
                MSleep(20);
            MSleep(100);
            m_EvenementImage.Poste();
            controleDegel();
            continue;
        }
        m_EvenementTrame.Poste();

        if (m_nEtatContrasteAuto == 1) {
            CalculeHistogramme(histogramme.data(), trame.data(), largeurLive, hauteurLive, m_bModeLarge);
            classe = CalculeContrasteAuto(histogramme.data());
        }
        if (m_nEtatContrasteAuto != 0) {
            const long long ecoule =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0).count();
            const int duree = m_nDureeContrasteAuto;
            if (ecoule <= duree)
                m_nEtatContrasteAuto = 1;
            else if (!((classe == 1 || classe == 3) && ecoule <= 2 * duree))
                m_nEtatContrasteAuto = 0;
        } else {
            t0 = std::chrono::steady_clock::now();
        }

        {
            std::unique_lock<std::mutex> affichageLibre(m_MutexAffichage, std::try_to_lock);
            if (affichageLibre.owns_lock()) {
                affichageLibre.unlock();
                if (!m_bPause && imageVue) {
                    EnvoieImageSurEcran(imageVue, m_nLargeurAffichage, m_nHauteurAffichage, affichage.data());
                    TraceQualiteFocus(imageVue, GetQualiteFocus(), GetFocusWaterMark());
                }
                m_bNouvelleImage = true;
            }
        }
        m_EvenementImage.Poste();
        index ^= 1;

        if (controleDegel()) {
            MSleep(200);
            continue;
        }
        if (!m_bPause) {
            std::unique_lock<std::mutex> passFailLibre(m_MutexPassFail, std::try_to_lock);
            if (!passFailLibre.owns_lock())
                MSleep(500);
        } else {
            MSleep(1000);
        }
    }

    if (m_nFD >= 0 && m_pSondeOrbisk)
        m_pSondeOrbisk->ArreteAcquisition();
    m_EvenementTrame.Poste();
    m_EvenementImage.Poste();
    m_Display.DetruitImage(imageVue);
    m_bAcquisitionEnCours = false;
}
