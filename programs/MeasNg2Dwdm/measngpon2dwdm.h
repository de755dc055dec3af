#ifndef MEASNGPON2DWDM_H
#define MEASNGPON2DWDM_H

#include "measfivechannelmeter.h"

class SetupArrayItem;

// The measurement process of the application NGPON2DWDM: line 1 and four downstream DWDM
// channels of an NG-PON2 system on the five-channel head. The channels sit on the lines the
// downstream allocation of the device data names; their levels are corrected for the crosstalk
// between neighbouring lines, and each is judged against the factory set of its PON type and
// location. One result file holds every line.
class MeasNgpon2Dwdm : public MeasFiveChannelMeter
{
    Q_OBJECT

public:
    explicit MeasNgpon2Dwdm(QString appId);
    ~MeasNgpon2Dwdm() override;

    void initApp() override;
    void createSetupComponents() override;
    void createResultComponents() override;

    // Downstream channels 1..4 to lines: four comma-separated line numbers (empty parts skipped);
    // another count gives "2,4,5,3" with a warning, a part that is no line 1..N its channel's
    // own number.
    void setDsWlenAllocation(QString text);
    int allocatedLine(int channel) const { return allocation[channel]; }
    QString getThrsSetName();
    QString readThrsSetVersion();
    void createThresholdSettings();
    bool writeStorageData(const QString &fileName);

public slots:
    QString getGeneralInfo() override;
    void sensThrsLoad(QString thrsSetName);
    void updateThresholdSettings();
    void processChangedLocation(int location);
    void checkDownstreamEvaluationSelection();

protected:
    void correctCrosstalk(const QList<QVariant> &raw, bool complete) override;
    void evaluateThresholds() override;
    void readMoreCalibration() override;
    void writeResultBody(QTextStream &, int) override {}
    void takeStorageSnapshot() override;
    QList<int> storedFileParts() const override { return {0}; }
    bool writeStoredFile(int, const QString &path) override { return writeStorageData(path); }
    QString lateCycleMessage(qint64 remainingMs) const override;
    // The DWDM meter writes "(DEV)" lines of its own operations only: none at start, standby
    // and resume.
    bool logsLifecycle() const override { return false; }
    QString calibrationRefusedLine() const override;
    QString timerRestartLine() const override;

private:
    double crosstalk[MaxWavelengths + 1][MaxWavelengths + 1] = {}; // linear, lines 2..5
    double levelDiffToLine1[MaxWavelengths + 1] = {};               // dB, lines 2..5
    double powMin[MaxWavelengths + 1] = {};
    double low[MaxWavelengths + 1] = {};
    int allocation[5] = {0, 0, 0, 0, 0}; // downstream channel 1..4 -> line
    SetupEnum *thrsPonType = nullptr;
    SetupEnum *thrsLctn = nullptr;
    SetupString *chanWlenInfo = nullptr;
    SetupArrayItem *dsChanEvalSel = nullptr;
    SetupDouble *sensWlenNm[MaxWavelengths + 1] = {};
    QString storedLctn, storedPonType, storedEvalSel;
};

#endif
