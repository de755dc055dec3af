#ifndef MICROSCOPERESULTCONTAINER_H
#define MICROSCOPERESULTCONTAINER_H

#include "resultcontainer.h"

class ResultBoolInterface;
class ResultIntInterface;

// Context object "resultcontainer" of the microscope GUI: focus quality and the verdicts of the
// last test of the GUI's own microscope process, each read from the process at every read (0 or
// false when it does not answer). The views read them when they need them.
class MicroScopeResultContainer : public ResultContainer
{
    Q_OBJECT
    Q_PROPERTY(int focusQuality READ focusQuality NOTIFY focusQualityChanged)
    Q_PROPERTY(int maxFocusQuality READ maxFocusQuality NOTIFY maxFocusQualityChanged)
    Q_PROPERTY(int zonesNumber READ zonesNumber NOTIFY zonesNumberChanged)
    Q_PROPERTY(bool inspPass READ inspPass NOTIFY inspPassChanged)
    Q_PROPERTY(bool inspPassZA READ inspPassZA NOTIFY inspPassZAChanged)
    Q_PROPERTY(bool inspPassZB READ inspPassZB NOTIFY inspPassZBChanged)
    Q_PROPERTY(bool inspPassZC READ inspPassZC NOTIFY inspPassZCChanged)
    Q_PROPERTY(bool inspPassZD READ inspPassZD NOTIFY inspPassZDChanged)
    Q_PROPERTY(bool inspPassZE READ inspPassZE NOTIFY inspPassZEChanged)
    Q_PROPERTY(bool inspPassZF READ inspPassZF NOTIFY inspPassZFChanged)
    // The letters of the zones of the last test that were not judged (their verdict is invalid
    // while the test's is valid): the magnification did not show them.
    Q_PROPERTY(QString unjudgedZones READ unjudgedZones NOTIFY unjudgedZonesChanged)

public:
    MicroScopeResultContainer(const QString &appId, SetupContainer *setup);
    ~MicroScopeResultContainer() override;

    int focusQuality() const { return readInt(0); }
    int maxFocusQuality() const { return readInt(1); }
    int zonesNumber() const { return readInt(2); }
    bool inspPass() const { return readBool(0); }
    bool inspPassZA() const { return readBool(1); }
    bool inspPassZB() const { return readBool(2); }
    bool inspPassZC() const { return readBool(3); }
    bool inspPassZD() const { return readBool(4); }
    bool inspPassZE() const { return readBool(5); }
    bool inspPassZF() const { return readBool(6); }
    QString unjudgedZones() const;

signals:
    void focusQualityChanged();
    void maxFocusQualityChanged();
    void zonesNumberChanged();
    void inspPassChanged();
    void inspPassZAChanged();
    void inspPassZBChanged();
    void inspPassZCChanged();
    void inspPassZDChanged();
    void inspPassZEChanged();
    void inspPassZFChanged();
    void unjudgedZonesChanged();

private:
    int readInt(int which) const;
    bool readBool(int which) const;

    ResultIntInterface *m_ints[3] = {};
    ResultBoolInterface *m_bools[7] = {};
};

#endif
