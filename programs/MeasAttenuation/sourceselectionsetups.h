#ifndef SOURCESELECTIONSETUPS_H
#define SOURCESELECTIONSETUPS_H

class LaserAuxFunc;
class SetupArrayItem;
class SetupArrayWlenSel;
class SetupComponent;
class SetupInt;

// The built-in source's output and wavelength-selection settings, alike in every program of the
// platform that drives the source (loss meter, laser source, return-loss meter): which output is
// lit, the output of each wavelength, the output names, the selected wavelengths, their count
// and the wavelengths the lit output offers. On a source with two outputs (four wavelengths, two
// outputs) only the wavelengths of one output can be selected together.
class SourceSelectionSetups
{
public:
    // `wavelengthCount` is the source's wavelength count as the program uses it.
    SourceSelectionSetups(LaserAuxFunc *laserAux, int wavelengthCount, bool dualOutput);

    // /SOUR_ENAB_OUTP and /SOUR_OUTP_WLEN.
    void createOutputSetups();
    // /SOUR_NAME_OUTP1 and /SOUR_NAME_OUTP2 from the outputs' fiber types; the second reads "-"
    // on a source with one output.
    void createOutputNames(int fiberType1, int fiberType2);
    // /SOUR_ENAB_WLEN (its selection follows `modeSetup`), /SOUR_ENAB_WLEN_NUMB and
    // /SOUR_ENAB_AVLB_WLEN; `mask1` and `mask2` are the wavelengths of the two outputs.
    void createWavelengthSelection(SetupComponent *modeSetup, int mask1, int mask2);

    // The output of the first selected wavelength becomes /SOUR_ENAB_OUTP and its wavelengths
    // the available ones; with none selected every wavelength is available and no output lit.
    void updateOutputSelection();
    // Wavelengths that the lit output does not offer cannot be selected.
    void applyInhibitList();
    // Selects the wavelengths of `output` (1 or 2); true when it is lit already or now.
    bool changeEnabledOutput(int output);
    int numberOfSelected() const;
    // Index of the first selected wavelength; -1 with none.
    int firstSelected() const;

    SetupInt *enabledOutput = nullptr;           // /SOUR_ENAB_OUTP
    SetupArrayItem *outputOfWavelength = nullptr; // /SOUR_OUTP_WLEN
    SetupArrayWlenSel *enabledWavelengths = nullptr; // /SOUR_ENAB_WLEN
    SetupInt *enabledCount = nullptr;            // /SOUR_ENAB_WLEN_NUMB
    SetupArrayItem *availableWavelengths = nullptr; // /SOUR_ENAB_AVLB_WLEN

private:
    LaserAuxFunc *m_laserAux;
    int m_wavelengthCount;
    bool m_dualOutput;
};

#endif
