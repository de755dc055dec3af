#ifndef MPOSOURCEVIEWADAPTER_H
#define MPOSOURCEVIEWADAPTER_H

#include "sourceviewadapterbase.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class DoubleValueFormatter;
class LightSourceModelItem;
class MapDataListModel;
class SetupArrayItemInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupStringInterface;

// The binding of the MPO source's views to its measurement process (application MPOSOURCE): one
// or two wavelengths sent into one fiber of the MPO output at a time, chosen by stepping or by an
// automatic sweep over the enabled fibers. All state lives in the process; the adapter keeps one
// item per wavelength and one row per fiber.
class MpoSourceViewAdapter : public SourceViewAdapterBase
{
    Q_OBJECT
    Q_PROPERTY(bool autoLambdaEnabled READ autoLambdaEnabled WRITE setAutoLambdaEnabled NOTIFY autoLambdaEnabledChanged)
    Q_PROPERTY(QString autoLambdaMode READ autoLambdaMode WRITE setAutoLambdaMode NOTIFY autoLambdaModeChanged)
    Q_PROPERTY(MapDataListModel *fiberListModel READ fiberListModel NOTIFY fiberListModelChanged)
    Q_PROPERTY(QVariantList fiberSelection READ fiberSelection WRITE setFiberSelection NOTIFY fiberSelectionChanged)
    Q_PROPERTY(bool lightSourceEngaged READ lightSourceEngaged WRITE setLightSourceEngaged NOTIFY lightSourceEngagedChanged)
    Q_PROPERTY(QList<QObject *> lightSourceListModel READ lightSourceListModel NOTIFY lightSourceListModelChanged)
    Q_PROPERTY(QString modulationMode READ modulationMode WRITE setModulationMode NOTIFY modulationModeChanged)
    Q_PROPERTY(QString outputName READ outputName NOTIFY outputNameChanged)
    Q_PROPERTY(int selectedFiber READ selectedFiber WRITE setSelectedFiber NOTIFY selectedFiberChanged)
    Q_PROPERTY(int selectedSourceCount READ selectedSourceCount NOTIFY selectedSourceCountChanged)
    Q_PROPERTY(QString sweepMode READ sweepMode WRITE setSweepMode NOTIFY sweepModeChanged)

public:
    static constexpr int LevelComponents = 2;

    explicit MpoSourceViewAdapter(const QString &measAppService);
    ~MpoSourceViewAdapter() override;

    bool autoLambdaEnabled() const;
    void setAutoLambdaEnabled(bool enabled);
    QString autoLambdaMode() const;
    void setAutoLambdaMode(const QString &mode);
    MapDataListModel *fiberListModel() const { return m_fiberList; }
    QVariantList fiberSelection() const;
    void setFiberSelection(const QVariantList &selection);
    bool lightSourceEngaged() const;
    void setLightSourceEngaged(bool engaged);
    QList<QObject *> lightSourceListModel() const { return m_sources; }
    QString modulationMode() const;
    void setModulationMode(const QString &mode);
    QString outputName() const;
    int selectedFiber() const;
    void setSelectedFiber(int fiber);
    int selectedSourceCount() const;
    QString sweepMode() const;
    void setSweepMode(const QString &mode);

    Q_INVOKABLE void incrementFiberSelection();
    Q_INVOKABLE void decrementFiberSelection();
    Q_INVOKABLE void toggleSweepMode();
    Q_INVOKABLE void toggleLightSourceSelection(int index);

signals:
    void autoLambdaEnabledChanged();
    void autoLambdaModeChanged();
    void fiberListModelChanged();
    void fiberSelectionChanged();
    void lightSourceEngagedChanged();
    void lightSourceListModelChanged();
    void modulationModeChanged();
    void outputNameChanged();
    void selectedFiberChanged();
    void selectedSourceCountChanged();
    void sweepModeChanged();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override {}
    void prepareMeasAppReady() override {}

private:
    void buildLightSourceList();
    void clearLightSourceList();
    void refreshEngaged();
    void refreshSelection();
    void refreshWavelengths();
    void refreshFibers();
    void refreshLevel(int index, double value);
    QString levelText(double value) const;

    SetupIntInterface *m_sourFibSel;
    SetupArrayItemInterface *m_sourFibSelList;
    SetupEnumInterface *m_sourFibSelSwpMode;
    SetupStringInterface *m_sourOutpName;
    MapDataListModel *m_fiberList = nullptr;
    QList<QObject *> m_sources;
};

#endif
