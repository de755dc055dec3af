#ifndef NGPON2KESTOVAVIEWADAPTER_H
#define NGPON2KESTOVAVIEWADAPTER_H

#include "viewadapter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class DoubleValueFormatter;
class InputChannelModel;
class ModelItem;
class ResultDoubleInterface;
class ResultEnumInterface;
class SetupArrayItemInterface;
class SetupEnumInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;

// The binding of the NG-PON2 DWDM meter's views to its measurement process (application
// NGPON2DWDM): five inputs, the upstream ONT signal and four downstream OLT channels, shown in
// the order 1, 2, 4, 5, 3 of the process's numbering; their limits at the selected test
// location, the location, the downstream channels judged, and the stored results.
class Ngpon2KestovaViewAdapter : public ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(InputChannelModel *inputSettingsChannel1 READ inputSettingsChannel1 CONSTANT)
    Q_PROPERTY(InputChannelModel *inputSettingsChannel2 READ inputSettingsChannel2 CONSTANT)
    Q_PROPERTY(InputChannelModel *inputSettingsChannel3 READ inputSettingsChannel3 CONSTANT)
    Q_PROPERTY(InputChannelModel *inputSettingsChannel4 READ inputSettingsChannel4 CONSTANT)
    Q_PROPERTY(InputChannelModel *inputSettingsChannel5 READ inputSettingsChannel5 CONSTANT)
    Q_PROPERTY(QString ponType READ ponType NOTIFY ponTypeChanged)
    Q_PROPERTY(QString testLocation READ testLocation WRITE setTestLocation NOTIFY testLocationChanged)
    Q_PROPERTY(QList<QObject *> testLocations READ testLocations NOTIFY testLocationsChanged)
    Q_PROPERTY(QString powerEvalWlen1 READ powerEvalWlen1)
    Q_PROPERTY(QString powerEvalWlen2 READ powerEvalWlen2)
    Q_PROPERTY(QString powerEvalWlen3 READ powerEvalWlen3)
    Q_PROPERTY(QString powerEvalWlen4 READ powerEvalWlen4)
    Q_PROPERTY(QString powerEvalWlen5 READ powerEvalWlen5)
    Q_PROPERTY(QString powerLevelWlen1 READ powerLevelWlen1)
    Q_PROPERTY(QString powerLevelWlen2 READ powerLevelWlen2)
    Q_PROPERTY(QString powerLevelWlen3 READ powerLevelWlen3)
    Q_PROPERTY(QString powerLevelWlen4 READ powerLevelWlen4)
    Q_PROPERTY(QString powerLevelWlen5 READ powerLevelWlen5)
    Q_PROPERTY(QVariantList lossEvalSelection READ lossEvalSelection WRITE setLossEvalSelection NOTIFY lossEvalSelectionChanged)
    Q_PROPERTY(QString thrsInfo READ thrsInfo)

public:
    static constexpr int Channels = 5;
    // The process's number of the input shown as GUI channel n (1..5).
    static int processWavelength(int channel);

    explicit Ngpon2KestovaViewAdapter(const QString &measAppService);
    ~Ngpon2KestovaViewAdapter() override;

    InputChannelModel *inputSettingsChannel1() const { return m_channels[0]; }
    InputChannelModel *inputSettingsChannel2() const { return m_channels[1]; }
    InputChannelModel *inputSettingsChannel3() const { return m_channels[2]; }
    InputChannelModel *inputSettingsChannel4() const { return m_channels[3]; }
    InputChannelModel *inputSettingsChannel5() const { return m_channels[4]; }
    QString ponType() const;
    QString testLocation() const;
    void setTestLocation(const QString &location);
    QList<QObject *> testLocations() const { return m_testLocations; }
    QString powerEvalWlen1() const { return powerEval(1, Q_FUNC_INFO); }
    QString powerEvalWlen2() const { return powerEval(2, Q_FUNC_INFO); }
    QString powerEvalWlen3() const { return powerEval(3, Q_FUNC_INFO); }
    QString powerEvalWlen4() const { return powerEval(4, Q_FUNC_INFO); }
    QString powerEvalWlen5() const { return powerEval(5, Q_FUNC_INFO); }
    QString powerLevelWlen1() const { return powerLevel(1, Q_FUNC_INFO); }
    QString powerLevelWlen2() const { return powerLevel(2, Q_FUNC_INFO); }
    QString powerLevelWlen3() const { return powerLevel(3, Q_FUNC_INFO); }
    QString powerLevelWlen4() const { return powerLevel(4, Q_FUNC_INFO); }
    QString powerLevelWlen5() const { return powerLevel(5, Q_FUNC_INFO); }
    QVariantList lossEvalSelection() const;
    void setLossEvalSelection(const QVariantList &selection);
    QString thrsInfo() const;

    void updateStorageMapDataModel(QString action, int index, int count, QStringList elemList) override;

signals:
    void ponTypeChanged();
    void testLocationChanged();
    void testLocationsChanged();
    void lossEvalSelectionChanged();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override {}

private:
    QString powerEval(int channel, const char *context) const;
    QString powerLevel(int channel, const char *context) const;
    void clearTestLocations();
    // The entry of one stored result; false when the process has no such item.
    bool storedEntry(const QString &name, QVariantMap *entry);

    ResultDoubleInterface *m_powDbm[Channels];
    ResultEnumInterface *m_powThrsEval[Channels];
    SetupEnumInterface *m_thrsLctn;
    SetupEnumInterface *m_thrsPonType;
    SetupStringInterface *m_sensThrsInfo;
    InputChannelModel *m_channels[Channels];
    SetupArrayItemInterface *m_dsChanEvalSel;
    SetupMapMapItemInterface *m_settUi;
    DoubleValueFormatter *m_levelFormatter;
    DoubleValueFormatter *m_storedPowerFormatter;
    QList<QObject *> m_testLocations;
};

#endif
