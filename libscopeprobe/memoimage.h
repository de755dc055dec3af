// CMemoImage: the memory of one still image of the probe library: its snapshots at both
// magnifications, their pass/fail masks, the pass/fail result document and what is extracted from
// it, the texts of its capture file, and the two renderings with their overlays that the screen draws.
#pragma once

#include "scopeprobe_export.h"

#include "chaine.h"
#include "dessin.h"

#include <runtime/vectorfast.h>

enum teStatusPassFail { ePfInconnu = 0, ePfErreur = 1, ePfPasse = 2, ePfEchec = 3, ePfEnCours = 4 };

// One picture: rows follow one another directly; the array is owned by the plane.
struct SCOPEPROBE_EXPORT tPlanImage {
    int largeur = 0;
    int hauteur = 0;
    int octetsParPixel = 1;
    unsigned char* donnees = nullptr;

    tPlanImage() = default;
    tPlanImage(const tPlanImage&) = delete;
    tPlanImage& operator=(const tPlanImage&) = delete;
    ~tPlanImage() { Libere(); }
    void Libere();
    // Keeps the array (and the recorded size) when it already holds w x h x b bytes.
    void Dimensionne(int w, int h, int b);
    bool ADesDonnees() const { return donnees != nullptr; }
    size_t Taille() const { return size_t(largeur) * size_t(hauteur) * size_t(octetsParPixel); }
};

struct tGeometrie {
    int centreX = 0;
    int centreY = 0;
    double umParPixel = 1.0;
    double diametreTrou = 0;
    double diametreCoeur = 0;
    double diametreGaine = 0;
    void Reinitialise() { *this = tGeometrie(); }
};

struct tPfZone {
    bool passe;
    double diametreExterieur;
    // False when the inspection did not look into the zone (at its magnification): "passe" then
    // only says that nothing was found there.
    bool inspectee = true;
};

struct tPfScratch {
    bool passe;
    double X1, Y1, X2, Y2;
    double largeur;
};

class SCOPEPROBE_EXPORT CMemoImage {
public:
    CMemoImage();
    virtual ~CMemoImage();
    CMemoImage(const CMemoImage&) = delete;
    CMemoImage& operator=(const CMemoImage&) = delete;

    void Init();
    void SetNomFichier(const char* pszChemin);
    void SetImageAffichage(int w1, int h1, const unsigned char* pImage1, int w2, int h2, const unsigned char* pImage2);
    teStatusPassFail GetStatusPassFail() const { return m_Status; }
    void SetStatusPassFail(teStatusPassFail status);
    void ExtraitResultatsPassFail();
    void CalculeAffichage(bool bModeLarge, bool bForce);

    CChaine m_chInfosCamera;
    CChaine m_chDateCapture;
    CChaine m_chNomFichier;
    CChaine m_chCheminFichier;
    CChaine m_chCommentaire;
    bool m_bDernierModeLarge = false;
    tPlanImage m_AffichagePetit;
    tPlanImage m_AffichageGrand;
    tPlanImage m_OverlayPetit;
    tPlanImage m_OverlayGrand;
    tPlanImage m_FeatureMap;
    tPlanImage m_ImageHauteMag;
    tPlanImage m_ImageBasseMag;
    teStatusPassFail m_Status = ePfInconnu;
    unsigned long m_nCodeIdentificationCamera = 0;
    unsigned long m_nCodeTypeCamera = 0;
    CVectorFast<tPfZone, 16> m_Zones;
    CVectorFast<tPfScratch, 16> m_Scratches;
    CChaine m_chResultatPassFail;
    CChaine m_chInfosUtilisateur;
    tPlanImage m_MasqueHauteMag;
    tPlanImage m_MasqueBasseMag;
    tPlanImage m_DonneesPassFail[3];
    tGeometrie m_GeometrieHauteMag;
    tGeometrie m_GeometrieBasseMag;
    bool m_bSauvegardable = false;

private:
    void DessineOverlays(const tPlanImage& masque, const tGeometrie& geometrie, bool bModeLarge);
};
