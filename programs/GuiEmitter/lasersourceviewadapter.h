#ifndef LASERSOURCEVIEWADAPTER_H
#define LASERSOURCEVIEWADAPTER_H

#include "sourceviewadapterbase.h"

#include <QList>
#include <QObject>
#include <QString>

class DoubleValueFormatter;
class LightSourceModelItem;
class SetupArrayItemInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupStringInterface;

// The binding of the laser source's views to its measurement process (application LASER): up to
// four wavelengths on one or two outputs, continuous or modulated light, automatic wavelength
// identification and an output level per wavelength. All state lives in the process; the adapter
// keeps one item per wavelength and three lists that refer to them.
class LaserSourceViewAdapter : public SourceViewAdapterBase
{
    Q_OBJECT
    Q_PROPERTY(int activeOutput READ activeOutput WRITE setActiveOutput NOTIFY activeOutputChanged)
    Q_PROPERTY(bool autoLambdaEnabled READ autoLambdaEnabled WRITE setAutoLambdaEnabled NOTIFY autoLambdaEnabledChanged)
    Q_PROPERTY(QString autoLambdaMode READ autoLambdaMode WRITE setAutoLambdaMode NOTIFY autoLambdaModeChanged)
    Q_PROPERTY(QList<QObject *> lightSourceListModelOutput1 READ lightSourceListModelOutput1 NOTIFY lightSourceListModelOutput1Changed)
    Q_PROPERTY(QList<QObject *> lightSourceListModelOutput2 READ lightSourceListModelOutput2 NOTIFY lightSourceListModelOutput2Changed)
    Q_PROPERTY(QList<QObject *> lightSourceListModelSortedByOutput READ lightSourceListModelSortedByOutput NOTIFY lightSourceListModelSortedByOutputChanged)
    Q_PROPERTY(QString modulationMode READ modulationMode WRITE setModulationMode NOTIFY modulationModeChanged)
    Q_PROPERTY(QString nameOutput1 READ nameOutput1 NOTIFY nameOutput1Changed)
    Q_PROPERTY(QString nameOutput2 READ nameOutput2 NOTIFY nameOutput2Changed)
    Q_PROPERTY(int outputCount READ outputCount NOTIFY outputCountChanged)
    Q_PROPERTY(int selectedSourceCount READ selectedSourceCount NOTIFY selectedSourceCountChanged)
    Q_PROPERTY(bool sourceEngaged READ sourceEngaged WRITE setSourceEngaged NOTIFY sourceEngagedChanged)

public:
    static constexpr int LevelComponents = 4;

    explicit LaserSourceViewAdapter(const QString &measAppService);
    ~LaserSourceViewAdapter() override;

    int activeOutput();
    void setActiveOutput(int output);
    bool autoLambdaEnabled();
    void setAutoLambdaEnabled(bool enabled);
    QString autoLambdaMode();
    void setAutoLambdaMode(const QString &mode);
    QList<QObject *> lightSourceListModelOutput1() const { return m_output1; }
    QList<QObject *> lightSourceListModelOutput2() const { return m_output2; }
    QList<QObject *> lightSourceListModelSortedByOutput() const { return m_sorted; }
    QString modulationMode();
    void setModulationMode(const QString &mode);
    QString nameOutput1();
    QString nameOutput2();
    int outputCount();
    int selectedSourceCount();
    bool sourceEngaged();
    void setSourceEngaged(bool engaged);

    Q_INVOKABLE void setLightSourceLevel(int index, double level);
    Q_INVOKABLE void toggleLightSourceSelection(int index);

    // The display text of a modulation the process names ("1kHz" -> "1 kHz"); "--" when unknown.
    static QString modulationDisplayText(const QString &processText);
    // The process text of a display text; empty when the text is not a modulation.
    static QString modulationProcessText(const QString &displayText);

signals:
    void activeOutputChanged();
    void autoLambdaEnabledChanged();
    void autoLambdaModeChanged();
    void lightSourceListModelOutput1Changed();
    void lightSourceListModelOutput2Changed();
    void lightSourceListModelSortedByOutputChanged();
    void modulationModeChanged();
    void nameOutput1Changed();
    void nameOutput2Changed();
    void outputCountChanged();
    void selectedSourceCountChanged();
    void sourceEngagedChanged();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override {}
    void prepareMeasAppReady() override {}

private:
    void clearLists();
    void refreshEngaged();
    void refreshSelection();
    void refreshWavelengths();
    void refreshOutputs();
    void refreshBounds();
    void refreshLevel(int index, double value);
    // Leaves one selected source on the active output (identification off with several sources).
    void keepOneSourceOnActiveOutput();
    QString levelText(SetupDoubleInterface *component, double value) const;
    QString maxLevelText(int index) const;
    QString minLevelText(int index) const;

    SetupIntInterface *m_serModeActLsr;
    SetupIntInterface *m_sourEnabOutp;
    SetupStringInterface *m_sourNameOutp1;
    SetupStringInterface *m_sourNameOutp2;
    SetupIntInterface *m_sourOutpNumb;
    SetupArrayItemInterface *m_sourOutpWlen;

    QList<LightSourceModelItem *> m_items;
    QList<QObject *> m_output1;
    QList<QObject *> m_output2;
    QList<QObject *> m_sorted;
};

#endif
