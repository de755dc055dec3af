// The inspection profile of the analysis library sent to the probe as one parameter listing.
#include "sondeinterne.h"

#include "passfail.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *const kElementsProfil[] = {"FiberKind",
                                       "CladdingDiam",
                                       "CoreDiam",
                                       "ScratchSensitivity",
                                       "CladdingDirtSensitivity",
                                       "CladdingChipSensitivity",
                                       "FerruleDirtSensitivity",
                                       "FindScratches",
                                       "FindDarkScratches",
                                       "MaximumScratches",
                                       "MaxCoreSaturation",
                                       "MaxEpoxyRingGap"};

// Profile key and probe name of each zone item: the probe name is the key without "Zone", but
// for the first three.
const char *const kElementsZone[][2] = {{"ZoneName", "NAME"},
                                        {"ZoneInnerDiameter", "ID"},
                                        {"ZoneOuterDiameter", "OD"},
                                        {"ZoneMaxNumDirt", "MaxNumDirt"},
                                        {"ZoneMaxDirtDiam", "MaxDirtDiam"},
                                        {"ZoneMaxDirtArea", "MaxDirtArea"},
                                        {"ZoneMaxSumDirtDiam", "MaxSumDirtDiam"},
                                        {"ZoneMaxSumDirtArea", "MaxSumDirtArea"},
                                        {"ZoneMinDirtDiam", "MinDirtDiam"},
                                        {"ZoneMinDirtArea", "MinDirtArea"},
                                        {"ZoneMaxNumChip", "MaxNumChip"},
                                        {"ZoneMaxChipExtent", "MaxChipExtent"},
                                        {"ZoneMaxChipDiam", "MaxChipDiam"},
                                        {"ZoneMaxChipArea", "MaxChipArea"},
                                        {"ZoneMaxSumChipExtent", "MaxSumChipExtent"},
                                        {"ZoneMaxSumChipDiam", "MaxSumChipDiam"},
                                        {"ZoneMaxSumChipArea", "MaxSumChipArea"},
                                        {"ZoneMinChipExtent", "MinChipExtent"},
                                        {"ZoneMinChipDiam", "MinChipDiam"},
                                        {"ZoneMinChipArea", "MinChipArea"},
                                        {"ZoneMaxNumDefect", "MaxNumDefect"},
                                        {"ZoneMaxDefectDiam", "MaxDefectDiam"},
                                        {"ZoneMinDefectDiam", "MinDefectDiam"},
                                        {"ZoneMaxSumDefectArea", "MaxSumDefectArea"},
                                        {"ZoneMaxNumScratch", "MaxNumScratch"},
                                        {"ZoneMaxScratchWidth", "MaxScratchWidth"},
                                        {"ZoneMinScratchWidth", "MinScratchWidth"}};

} // namespace

int CSondeOrbisk::EnvoieElementProfil(CChaine &listing, CPassFail &passFail, const char *pszCle, const char *pszNom)
{
    CChaine valeur = passFail.GetProfileValue(pszCle);
    if (valeur.IsEmpty())
        return -1;
    if (std::strcmp(pszCle, "FindScratches") == 0 || std::strcmp(pszCle, "FindDarkScratches") == 0)
        valeur = std::strcmp(valeur, "0") == 0 ? "off" : "on";
    CChaine item;
    item += pszNom;
    item += ' ';
    item += valeur;
    EnvoieParametrage(listing, item);
    return 0;
}

int CSondeOrbisk::EnvoieElementProfilZone(CChaine &listing, CPassFail &passFail, int nZone, const char *pszCle,
                                          const char *pszNom)
{
    CChaine valeur = passFail.GetProfileZoneValue(nZone, pszCle);
    if (valeur.IsEmpty())
        return -1;
    if (std::strcmp(pszCle, "ZoneName") == 0)
        for (int i = 0; i < valeur.GetLength(); ++i)
            if (valeur[i] == ' ')
                valeur[i] = '_';
    CChaine item;
    char tete[48];
    std::snprintf(tete, sizeof tete, "ZON %d %s ", nZone, pszNom);
    item += tete;
    item += valeur;
    EnvoieParametrage(listing, item);
    return 0;
}

int CSondeOrbisk::EnvoiProfilFerrulix(CPassFail &passFail)
{
    TRACE(14) << "CSondeOrbisk::EnvoiProfilFerrulix():" << "Entering. Make sure orbisk has loaded the actual profile.";
    int r = -1;
    if (passFail.LoadProfile()) {
        CChaine listing;
        for (const char *cle : kElementsProfil)
            EnvoieElementProfil(listing, passFail, cle, cle);
        const CChaine nombre = passFail.GetProfileZoneValue(0, "NumberOfInspectionZones");
        const long lu = nombre.IsEmpty() ? 0 : std::strtol(nombre, nullptr, 10);
        // A count beyond what a profile can hold is not believed.
        const int nZones = lu < 0 ? 0 : lu > 256 ? 256 : int(lu);
        char item[32];
        for (int z = 0; z < nZones; ++z) {
            std::snprintf(item, sizeof item, "ZON %d ACTIVE ON", z);
            EnvoieParametrage(listing, item);
            for (const auto &element : kElementsZone)
                EnvoieElementProfilZone(listing, passFail, z, element[0], element[1]);
        }
        for (int z = nZones; z <= 5; ++z) {
            std::snprintf(item, sizeof item, "ZON %d ACTIVE OFF", z);
            EnvoieParametrage(listing, item);
        }
        if (std::strcmp(listing, m_chParameterListing) == 0) {
            TRACE(14) << "No difference to last ParameterListing. ==>" << "No need to send anything to Orbisk.";
            r = 0;
        } else {
            CChaine envoye;
            envoye.CopieExacte(listing);
            r = EnvoieParametrage(listing, nullptr);
            // Kept only once the probe has it: a failed upload is tried again next time.
            if (r == 0)
                m_chParameterListing.CopieExacte(envoye);
            TRACE(14) << "CSondeOrbisk::EnvoiProfilFerrulix(): profile" << passFail.GetLabelProfil().GetTexte()
                      << "sent, result" << r;
        }
    }
    if (r != 0)
        qCritical() << "CSondeOrbisk::EnvoiProfilFerrulix() returns " << "\"FAILURE\""
                    << "********************************************************";
    else
        TRACE(14) << "CSondeOrbisk::EnvoiProfilFerrulix() returns " << "\"SUCCESS\".";
    return r;
}
