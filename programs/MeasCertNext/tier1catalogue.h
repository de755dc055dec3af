#ifndef TIER1CATALOGUE_H
#define TIER1CATALOGUE_H

#include <QMap>
#include <QVector>

class DevDataMgr;
class HWDriverInterfaceRevo1;
class InputSignalProcessor;
class LaserAuxFunc;
class ResultFiberLength;
class SetupEnum;
class SetupMapItem;

// What the Tier 1 processes read from the optics head's device data and publish alike: the
// power meter's calibration, the lasers and outputs, the head's own calibration mirrors, the
// wavelength tables, the reference list, the storage-hide switches and the results. Each
// program creates its other settings around these steps, in its own order.
class Tier1Catalogue
{
public:
    // Power meter part of the device data (calibrated wavelengths, ranging, gains, MLF
    // corrections, power limits), handed to the signal processor.
    void readMeterCalibration(DevDataMgr *laserData, DevDataMgr *meterData, InputSignalProcessor *isp);
    // Laser part (source wavelengths, outputs and their masks, DAC levels, positions), handed
    // with the ranging values to the driver, which sends it to the MCU.
    void readSourceCalibration(DevDataMgr *laserData, DevDataMgr *meterData, LaserAuxFunc *laserAux,
                               HWDriverInterfaceRevo1 *driver);

    // The sixteen /DEV_DATA_ mirrors of the head's calibration; a multimode temperature
    // coefficient stored as 0 gets its factory value, written back to the file.
    void createDeviceDataComponents();
    // Output numbers of the fiber types from the number of outputs and the type of output 1.
    void evaluateOutputTypes();
    // /SOUR_NAME_OUTP1, /SOUR_NAME_OUTP2, the two availability flags, /SOUR_OUTP_WLEN, /SOUR_WLEN_NUMB.
    void createOutputComponents();
    // /SOUR_WLEN1 to 4, /SOUR_WLEN_SM, /SOUR_WLEN_MM, /SOUR_WLEN, /SOUR_ENAB_OUTP, /SENS_WLEN_TBL_CAL.
    void createWavelengthComponents();
    // /AUTO_TEST_STAT, /AUTO_TEST_ERR_CODE, /INST_SYNC_ERR_CODE, /REM_DCON_OUTP_SIG (changeable on
    // the instruments with the signal option, kept on a reset to defaults), its availability
    // flag and /LNGT_UNIT (feet on a first start), in this order.
    struct LinkStatus
    {
        SetupEnum *autoTestStat;
        SetupEnum *autoTestErrCode;
        SetupEnum *remDconOutpSig;
        SetupEnum *lengthUnit;
    };
    static LinkStatus createLinkStatusComponents(bool outputSignalOption);
    // /SENS_REF_LIST with its initial keys (no reference stored).
    static SetupMapItem *createReferenceList();
    static void createStorageHideComponents();
    // Every result of the Tier 1 test, the losses with the given formatter; returns /FIB_LNGT.
    static ResultFiberLength *createResultComponents(SetupEnum *lengthUnit, int lossFormatter);

    // Modulation frequency of a source wavelength in Hz; 0 for a wavelength without one.
    static double modulationFrequency(int nm);

    QMap<int, double> calibrationMap;
    int wavelengthMin = 0;
    int wavelengthMax = 0;
    double powerMin = 0.0;
    double powerMax = 0.0;
    double autoLambdaLimit = 0.0;
    double gainRange2 = 0.0;

    QVector<int> sourceWavelengths = QVector<int>(4, 0);
    QVector<double> modulation = QVector<double>(4, 0.0);
    int sourceWavelengthCount = 0;
    int outputCount = 0;
    int modeType1 = 0;
    int modeType2 = 0;
    int wavelengthMask1 = 0;
    int wavelengthMask2 = 0;
    int smOutput = 0;
    int mmOutput = 0;
    int index1300 = -1;
    int index1550 = -1;
    QMap<int, QVector<int>> wavelengthsOfOutput;
    QVector<int> smWavelengths;
    QVector<int> mmWavelengths;

    double r2r3Correction = 0.0;
    double tempCoefMmWlen1 = 0.0;
    double tempCoefMmWlen2 = 0.0;
    double tempCoefMmLength = 0.0;
    double tempCoefSmWlen1 = 0.0;
    double tempCoefSmWlen2 = 0.0;
    double tempCoefSmLength = 0.0;
};

#endif
