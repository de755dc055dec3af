#ifndef PONEXTENDEDSETUPCONTAINER_H
#define PONEXTENDEDSETUPCONTAINER_H

#include "setupcontainer.h"

#include <QList>
#include <QString>
#include <QVariantList>

class ActionContainer;
class SetupEnumInterface;
class SetupMapItemInterface;
class SetupStringInterface;
class SetupThresholdManagerInterface;
class StorageElement;

// Settings object of the PON extended meter GUI ("setupcontainer"). Every setting property is a
// live view of one setting of MeasPonPlus: a read is one blocking bus call, a write goes unchanged
// to the setting, and the change signal is the setting's own change signal relayed. Besides the
// plain settings it shows the threshold set in force (location, ODN class and its eight limits)
// and the ODN class and location menus.
class PONExtendedSetupContainer : public SetupContainer
{
    Q_OBJECT
    Q_PROPERTY(bool dataGponPcbdSync READ dataGponPcbdSync NOTIFY dataGponPcbdSyncChanged)
    Q_PROPERTY(QString dataGponPcbdOnuSerNumbFrmt READ dataGponPcbdOnuSerNumbFrmt WRITE setDataGponPcbdOnuSerNumbFrmt NOTIFY dataGponPcbdOnuSerNumbFrmtChanged)
    Q_PROPERTY(QString dataGponPcbdPonIdFrmt READ dataGponPcbdPonIdFrmt WRITE setDataGponPcbdPonIdFrmt NOTIFY dataGponPcbdPonIdFrmtChanged)
    Q_PROPERTY(QString measModePonType READ measModePonType WRITE setMeasModePonType NOTIFY measModePonTypeChanged)
    Q_PROPERTY(QString devDataPowValMaxWlen1 READ devDataPowValMaxWlen1 NOTIFY devDataPowValMaxWlen1Changed)
    Q_PROPERTY(QString devDataPowValMaxWlen2 READ devDataPowValMaxWlen2 NOTIFY devDataPowValMaxWlen2Changed)
    Q_PROPERTY(QString devDataPowValMaxWlen3 READ devDataPowValMaxWlen3 NOTIFY devDataPowValMaxWlen3Changed)
    Q_PROPERTY(QString devDataPowValMinWlen1 READ devDataPowValMinWlen1 NOTIFY devDataPowValMinWlen1Changed)
    Q_PROPERTY(QString devDataPowValMinWlen2 READ devDataPowValMinWlen2 NOTIFY devDataPowValMinWlen2Changed)
    Q_PROPERTY(QString devDataPowValMinWlen3 READ devDataPowValMinWlen3 NOTIFY devDataPowValMinWlen3Changed)
    Q_PROPERTY(QString devDataPowLossValMaxWlen2 READ devDataPowLossValMaxWlen2 NOTIFY devDataPowLossValMaxWlen2Changed)
    Q_PROPERTY(QString devDataPowLossValMinWlen2 READ devDataPowLossValMinWlen2 NOTIFY devDataPowLossValMinWlen2Changed)
    Q_PROPERTY(bool dvlpModeAct READ dvlpModeAct NOTIFY dvlpModeActChanged)
    Q_PROPERTY(bool featDataGponOltIdDetEnab READ featDataGponOltIdDetEnab NOTIFY featDataGponOltIdDetEnabChanged)
    Q_PROPERTY(bool featDataGponOltOdnClasDetEnab READ featDataGponOltOdnClasDetEnab NOTIFY featDataGponOltOdnClasDetEnabChanged)
    Q_PROPERTY(bool featDataGponOltStatDetEnab READ featDataGponOltStatDetEnab NOTIFY featDataGponOltStatDetEnabChanged)
    Q_PROPERTY(bool featDataGponOltTolDetEnab READ featDataGponOltTolDetEnab NOTIFY featDataGponOltTolDetEnabChanged)
    Q_PROPERTY(bool featDataGponOltTypeDetEnab READ featDataGponOltTypeDetEnab NOTIFY featDataGponOltTypeDetEnabChanged)
    Q_PROPERTY(bool featDataGponOnuActDetEnab READ featDataGponOnuActDetEnab NOTIFY featDataGponOnuActDetEnabChanged)
    Q_PROPERTY(bool featDataGponOnuIdDetEnab READ featDataGponOnuIdDetEnab NOTIFY featDataGponOnuIdDetEnabChanged)
    Q_PROPERTY(bool featDataGponOnuStatDetEnab READ featDataGponOnuStatDetEnab NOTIFY featDataGponOnuStatDetEnabChanged)
    Q_PROPERTY(bool featDataGponOnuTypeDetEnab READ featDataGponOnuTypeDetEnab NOTIFY featDataGponOnuTypeDetEnabChanged)
    Q_PROPERTY(bool featPowWlen1Enab READ featPowWlen1Enab NOTIFY featPowWlen1EnabChanged)
    Q_PROPERTY(bool featPowWlen2Enab READ featPowWlen2Enab NOTIFY featPowWlen2EnabChanged)
    Q_PROPERTY(bool featPowWlen3Enab READ featPowWlen3Enab NOTIFY featPowWlen3EnabChanged)
    Q_PROPERTY(bool featXgsVaskEnab READ featXgsVaskEnab NOTIFY featXgsVaskEnabChanged)
    Q_PROPERTY(bool optnScrLckEnab READ optnScrLckEnab NOTIFY optnScrLckEnabChanged)
    Q_PROPERTY(QString fsmCurrStat READ fsmCurrStat NOTIFY fsmCurrStatChanged)
    Q_PROPERTY(bool guiShowOnuCaptAct READ guiShowOnuCaptAct NOTIFY guiShowOnuCaptActChanged)
    Q_PROPERTY(bool guiShowStorDataGponPcbdOdnClas READ guiShowStorDataGponPcbdOdnClas WRITE setGuiShowStorDataGponPcbdOdnClas NOTIFY guiShowStorDataGponPcbdOdnClasChanged)
    Q_PROPERTY(bool guiShowStorDataGponPcbdOnuSerNumb READ guiShowStorDataGponPcbdOnuSerNumb WRITE setGuiShowStorDataGponPcbdOnuSerNumb NOTIFY guiShowStorDataGponPcbdOnuSerNumbChanged)
    Q_PROPERTY(bool guiShowStorDataGponPcbdPonId READ guiShowStorDataGponPcbdPonId WRITE setGuiShowStorDataGponPcbdPonId NOTIFY guiShowStorDataGponPcbdPonIdChanged)
    Q_PROPERTY(bool guiShowStorThrsEval READ guiShowStorThrsEval WRITE setGuiShowStorThrsEval NOTIFY guiShowStorThrsEvalChanged)
    Q_PROPERTY(bool guiShowStorSensThrsLctn READ guiShowStorSensThrsLctn WRITE setGuiShowStorSensThrsLctn NOTIFY guiShowStorSensThrsLctnChanged)
    Q_PROPERTY(bool guiShowStorTime READ guiShowStorTime WRITE setGuiShowStorTime NOTIFY guiShowStorTimeChanged)
    Q_PROPERTY(QString minCalTemp READ minCalTemp NOTIFY minCalTempChanged)
    Q_PROPERTY(bool showWarmupInfoScreen READ showWarmupInfoScreen NOTIFY showWarmupInfoScreenChanged)
    Q_PROPERTY(bool sensDataGponOltTypeEvalEnab READ sensDataGponOltTypeEvalEnab WRITE setSensDataGponOltTypeEvalEnab NOTIFY sensDataGponOltTypeEvalEnabChanged)
    Q_PROPERTY(bool sensDataGponOnuStatEvalEnab READ sensDataGponOnuStatEvalEnab WRITE setSensDataGponOnuStatEvalEnab NOTIFY sensDataGponOnuStatEvalEnabChanged)
    Q_PROPERTY(bool sensDataGponOnuTypeEvalEnab READ sensDataGponOnuTypeEvalEnab WRITE setSensDataGponOnuTypeEvalEnab NOTIFY sensDataGponOnuTypeEvalEnabChanged)
    Q_PROPERTY(bool sensIlWlen2EvalEnab READ sensIlWlen2EvalEnab WRITE setSensIlWlen2EvalEnab NOTIFY sensIlWlen2EvalEnabChanged)
    Q_PROPERTY(bool sensPowWlen1EvalEnab READ sensPowWlen1EvalEnab WRITE setSensPowWlen1EvalEnab NOTIFY sensPowWlen1EvalEnabChanged)
    Q_PROPERTY(bool sensPowWlen2EvalEnab READ sensPowWlen2EvalEnab WRITE setSensPowWlen2EvalEnab NOTIFY sensPowWlen2EvalEnabChanged)
    Q_PROPERTY(bool sensPowWlen3EvalEnab READ sensPowWlen3EvalEnab WRITE setSensPowWlen3EvalEnab NOTIFY sensPowWlen3EvalEnabChanged)
    Q_PROPERTY(int wlen1 READ wlen1 NOTIFY wlen1Changed)
    Q_PROPERTY(int wlen2 READ wlen2 NOTIFY wlen2Changed)
    Q_PROPERTY(int wlen3 READ wlen3 NOTIFY wlen3Changed)
    Q_PROPERTY(QString sensThrsLctn READ sensThrsLctn WRITE setSensThrsLctn NOTIFY sensThrsLctnChanged)
    Q_PROPERTY(QString sensThrsOdnClas READ sensThrsOdnClas NOTIFY sensThrsOdnClasChanged)
    Q_PROPERTY(QString sensThrsOdnClasSel READ sensThrsOdnClasSel WRITE setSensThrsOdnClasSel NOTIFY sensThrsOdnClasSelChanged)
    Q_PROPERTY(QString sensThrsMngrPowThrsUppWlen1 READ sensThrsMngrPowThrsUppWlen1 NOTIFY sensThrsMngrPowThrsUppWlen1Changed)
    Q_PROPERTY(QString sensThrsMngrPowThrsLowWlen1 READ sensThrsMngrPowThrsLowWlen1 NOTIFY sensThrsMngrPowThrsLowWlen1Changed)
    Q_PROPERTY(QString sensThrsMngrPowThrsUppWlen2 READ sensThrsMngrPowThrsUppWlen2 NOTIFY sensThrsMngrPowThrsUppWlen2Changed)
    Q_PROPERTY(QString sensThrsMngrPowThrsLowWlen2 READ sensThrsMngrPowThrsLowWlen2 NOTIFY sensThrsMngrPowThrsLowWlen2Changed)
    Q_PROPERTY(QString sensThrsMngrPowThrsUppWlen3 READ sensThrsMngrPowThrsUppWlen3 NOTIFY sensThrsMngrPowThrsUppWlen3Changed)
    Q_PROPERTY(QString sensThrsMngrPowThrsLowWlen3 READ sensThrsMngrPowThrsLowWlen3 NOTIFY sensThrsMngrPowThrsLowWlen3Changed)
    Q_PROPERTY(QString sensThrsMngrIlThrsUppWlen2 READ sensThrsMngrIlThrsUppWlen2 NOTIFY sensThrsMngrIlThrsUppWlen2Changed)
    Q_PROPERTY(QString sensThrsMngrIlThrsLowWlen2 READ sensThrsMngrIlThrsLowWlen2 NOTIFY sensThrsMngrIlThrsLowWlen2Changed)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen1 READ editorThrsElemPowThrsUppWlen1 WRITE setEditorThrsElemPowThrsUppWlen1 NOTIFY editorThrsElemPowThrsUppWlen1Changed)
    Q_PROPERTY(bool editorThrsElemPowThrsUppWlen1IsEditable READ editorThrsElemPowThrsUppWlen1IsEditable NOTIFY editorThrsElemPowThrsUppWlen1IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen1Max READ editorThrsElemPowThrsUppWlen1Max NOTIFY editorThrsElemPowThrsUppWlen1MaxChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen1Min READ editorThrsElemPowThrsUppWlen1Min NOTIFY editorThrsElemPowThrsUppWlen1MinChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen1 READ editorThrsElemPowThrsLowWlen1 WRITE setEditorThrsElemPowThrsLowWlen1 NOTIFY editorThrsElemPowThrsLowWlen1Changed)
    Q_PROPERTY(bool editorThrsElemPowThrsLowWlen1IsEditable READ editorThrsElemPowThrsLowWlen1IsEditable NOTIFY editorThrsElemPowThrsLowWlen1IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen1Max READ editorThrsElemPowThrsLowWlen1Max NOTIFY editorThrsElemPowThrsLowWlen1MaxChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen1Min READ editorThrsElemPowThrsLowWlen1Min NOTIFY editorThrsElemPowThrsLowWlen1MinChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen2 READ editorThrsElemPowThrsUppWlen2 WRITE setEditorThrsElemPowThrsUppWlen2 NOTIFY editorThrsElemPowThrsUppWlen2Changed)
    Q_PROPERTY(bool editorThrsElemPowThrsUppWlen2IsEditable READ editorThrsElemPowThrsUppWlen2IsEditable NOTIFY editorThrsElemPowThrsUppWlen2IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen2Max READ editorThrsElemPowThrsUppWlen2Max NOTIFY editorThrsElemPowThrsUppWlen2MaxChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen2Min READ editorThrsElemPowThrsUppWlen2Min NOTIFY editorThrsElemPowThrsUppWlen2MinChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen2 READ editorThrsElemPowThrsLowWlen2 WRITE setEditorThrsElemPowThrsLowWlen2 NOTIFY editorThrsElemPowThrsLowWlen2Changed)
    Q_PROPERTY(bool editorThrsElemPowThrsLowWlen2IsEditable READ editorThrsElemPowThrsLowWlen2IsEditable NOTIFY editorThrsElemPowThrsLowWlen2IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen2Max READ editorThrsElemPowThrsLowWlen2Max NOTIFY editorThrsElemPowThrsLowWlen2MaxChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen2Min READ editorThrsElemPowThrsLowWlen2Min NOTIFY editorThrsElemPowThrsLowWlen2MinChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen3 READ editorThrsElemPowThrsUppWlen3 WRITE setEditorThrsElemPowThrsUppWlen3 NOTIFY editorThrsElemPowThrsUppWlen3Changed)
    Q_PROPERTY(bool editorThrsElemPowThrsUppWlen3IsEditable READ editorThrsElemPowThrsUppWlen3IsEditable NOTIFY editorThrsElemPowThrsUppWlen3IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen3Max READ editorThrsElemPowThrsUppWlen3Max NOTIFY editorThrsElemPowThrsUppWlen3MaxChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsUppWlen3Min READ editorThrsElemPowThrsUppWlen3Min NOTIFY editorThrsElemPowThrsUppWlen3MinChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen3 READ editorThrsElemPowThrsLowWlen3 WRITE setEditorThrsElemPowThrsLowWlen3 NOTIFY editorThrsElemPowThrsLowWlen3Changed)
    Q_PROPERTY(bool editorThrsElemPowThrsLowWlen3IsEditable READ editorThrsElemPowThrsLowWlen3IsEditable NOTIFY editorThrsElemPowThrsLowWlen3IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen3Max READ editorThrsElemPowThrsLowWlen3Max NOTIFY editorThrsElemPowThrsLowWlen3MaxChanged)
    Q_PROPERTY(QString editorThrsElemPowThrsLowWlen3Min READ editorThrsElemPowThrsLowWlen3Min NOTIFY editorThrsElemPowThrsLowWlen3MinChanged)
    Q_PROPERTY(QString editorThrsElemIlThrsUppWlen2 READ editorThrsElemIlThrsUppWlen2 WRITE setEditorThrsElemIlThrsUppWlen2 NOTIFY editorThrsElemIlThrsUppWlen2Changed)
    Q_PROPERTY(bool editorThrsElemIlThrsUppWlen2IsEditable READ editorThrsElemIlThrsUppWlen2IsEditable NOTIFY editorThrsElemIlThrsUppWlen2IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemIlThrsUppWlen2Max READ editorThrsElemIlThrsUppWlen2Max NOTIFY editorThrsElemIlThrsUppWlen2MaxChanged)
    Q_PROPERTY(QString editorThrsElemIlThrsUppWlen2Min READ editorThrsElemIlThrsUppWlen2Min NOTIFY editorThrsElemIlThrsUppWlen2MinChanged)
    Q_PROPERTY(QString editorThrsElemIlThrsLowWlen2 READ editorThrsElemIlThrsLowWlen2 WRITE setEditorThrsElemIlThrsLowWlen2 NOTIFY editorThrsElemIlThrsLowWlen2Changed)
    Q_PROPERTY(bool editorThrsElemIlThrsLowWlen2IsEditable READ editorThrsElemIlThrsLowWlen2IsEditable NOTIFY editorThrsElemIlThrsLowWlen2IsEditableChanged)
    Q_PROPERTY(QString editorThrsElemIlThrsLowWlen2Max READ editorThrsElemIlThrsLowWlen2Max NOTIFY editorThrsElemIlThrsLowWlen2MaxChanged)
    Q_PROPERTY(QString editorThrsElemIlThrsLowWlen2Min READ editorThrsElemIlThrsLowWlen2Min NOTIFY editorThrsElemIlThrsLowWlen2MinChanged)
    Q_PROPERTY(QString editorThresholdSetLocationName READ editorThresholdSetLocationName WRITE setEditorThresholdSetLocationName NOTIFY editorThresholdSetLocationNameChanged)
    Q_PROPERTY(QString editorThresholdSetOdnClass READ editorThresholdSetOdnClass WRITE setEditorThresholdSetOdnClass NOTIFY editorThresholdSetOdnClassChanged)
    Q_PROPERTY(int editorOdnClassListSelectionIndex READ editorOdnClassListSelectionIndex WRITE setEditorOdnClassListSelectionIndex NOTIFY editorOdnClassListSelectionIndexChanged)
    Q_PROPERTY(int editorThresholdSetListSelectionIndex READ editorThresholdSetListSelectionIndex WRITE setEditorThresholdSetListSelectionIndex NOTIFY editorThresholdSetListSelectionIndexChanged)
    Q_PROPERTY(QList<QObject *> editorThresholdSetListModel READ editorThresholdSetListModel NOTIFY editorThresholdSetListModelChanged)
    Q_PROPERTY(QList<QObject *> editorOdnClassListModel READ editorOdnClassListModel NOTIFY editorOdnClassListModelChanged)
    Q_PROPERTY(bool editorIsLocationEditable READ editorIsLocationEditable NOTIFY editorIsLocationEditableChanged)
    Q_PROPERTY(QList<QObject *> odnClassNamesListModel READ odnClassNamesListModel NOTIFY odnClassNamesListModelChanged)
    Q_PROPERTY(QList<QObject *> locationNamesListModel READ locationNamesListModel NOTIFY locationNamesListModelChanged)
    Q_PROPERTY(QList<QObject *> locationListModel READ locationListModel NOTIFY locationListModelChanged)
    Q_PROPERTY(int locationListSelectionIndex READ locationListSelectionIndex WRITE setLocationListSelectionIndex NOTIFY locationListSelectionIndexChanged)
    Q_PROPERTY(int maxLocationNameCharacterCount READ maxLocationNameCharacterCount NOTIFY maxLocationNameCharacterCountChanged)
    Q_PROPERTY(int maxLocationDescriptionCharacterCount READ maxLocationDescriptionCharacterCount NOTIFY maxLocationDescriptionCharacterCountChanged)

public:
    explicit PONExtendedSetupContainer(ActionContainer *actions);
    ~PONExtendedSetupContainer() override;

    // The application id the GUI is built for and the bus service of its measurement process.
    static QString applicationId();
    static QString serviceName();

    bool dataGponPcbdSync() const { return flag(0); }
    QString dataGponPcbdOnuSerNumbFrmt() const { return enumText(1); }
    void setDataGponPcbdOnuSerNumbFrmt(const QString &value) { write(1, value); }
    QString dataGponPcbdPonIdFrmt() const { return enumText(2); }
    void setDataGponPcbdPonIdFrmt(const QString &value) { write(2, value); }
    QString measModePonType() const { return enumText(3); }
    void setMeasModePonType(const QString &value) { write(3, value); }
    QString devDataPowValMaxWlen1() const { return limitText(4); }
    QString devDataPowValMaxWlen2() const { return limitText(5); }
    QString devDataPowValMaxWlen3() const { return limitText(6); }
    QString devDataPowValMinWlen1() const { return limitText(7); }
    QString devDataPowValMinWlen2() const { return limitText(8); }
    QString devDataPowValMinWlen3() const { return limitText(9); }
    QString devDataPowLossValMaxWlen2() const { return limitText(10); }
    QString devDataPowLossValMinWlen2() const { return limitText(11); }
    bool dvlpModeAct() const { return flag(12); }
    bool featDataGponOltIdDetEnab() const { return flag(13); }
    bool featDataGponOltOdnClasDetEnab() const { return flag(14); }
    bool featDataGponOltStatDetEnab() const { return flag(15); }
    bool featDataGponOltTolDetEnab() const { return flag(16); }
    bool featDataGponOltTypeDetEnab() const { return flag(17); }
    bool featDataGponOnuActDetEnab() const { return flag(18); }
    bool featDataGponOnuIdDetEnab() const { return flag(19); }
    bool featDataGponOnuStatDetEnab() const { return flag(20); }
    bool featDataGponOnuTypeDetEnab() const { return flag(21); }
    bool featPowWlen1Enab() const { return flag(22); }
    bool featPowWlen2Enab() const { return flag(23); }
    bool featPowWlen3Enab() const { return flag(24); }
    bool featXgsVaskEnab() const { return flag(25); }
    bool optnScrLckEnab() const { return flag(26); }
    QString fsmCurrStat() const { return enumText(27); }
    bool guiShowOnuCaptAct() const { return flag(28); }
    bool guiShowStorDataGponPcbdOdnClas() const { return flag(29); }
    void setGuiShowStorDataGponPcbdOdnClas(bool value) { write(29, value); }
    bool guiShowStorDataGponPcbdOnuSerNumb() const { return flag(30); }
    void setGuiShowStorDataGponPcbdOnuSerNumb(bool value) { write(30, value); }
    bool guiShowStorDataGponPcbdPonId() const { return flag(31); }
    void setGuiShowStorDataGponPcbdPonId(bool value) { write(31, value); }
    bool guiShowStorThrsEval() const { return flag(32); }
    void setGuiShowStorThrsEval(bool value) { write(32, value); }
    bool guiShowStorSensThrsLctn() const { return flag(33); }
    void setGuiShowStorSensThrsLctn(bool value) { write(33, value); }
    bool guiShowStorTime() const { return flag(34); }
    void setGuiShowStorTime(bool value) { write(34, value); }
    QString minCalTemp() const { return temperatureText(35); }
    bool showWarmupInfoScreen() const { return warmupFlag(36); }
    bool sensDataGponOltTypeEvalEnab() const { return flag(37); }
    void setSensDataGponOltTypeEvalEnab(bool value) { write(37, value); }
    bool sensDataGponOnuStatEvalEnab() const { return flag(38); }
    void setSensDataGponOnuStatEvalEnab(bool value) { write(38, value); }
    bool sensDataGponOnuTypeEvalEnab() const { return flag(39); }
    void setSensDataGponOnuTypeEvalEnab(bool value) { write(39, value); }
    bool sensIlWlen2EvalEnab() const { return flag(40); }
    void setSensIlWlen2EvalEnab(bool value) { write(40, value); }
    bool sensPowWlen1EvalEnab() const { return flag(41); }
    void setSensPowWlen1EvalEnab(bool value) { write(41, value); }
    bool sensPowWlen2EvalEnab() const { return flag(42); }
    void setSensPowWlen2EvalEnab(bool value) { write(42, value); }
    bool sensPowWlen3EvalEnab() const { return flag(43); }
    void setSensPowWlen3EvalEnab(bool value) { write(43, value); }
    int wlen1() const { return intValue(44); }
    int wlen2() const { return intValue(45); }
    int wlen3() const { return intValue(46); }

    QString sensThrsLctn() const;
    void setSensThrsLctn(const QString &value);
    QString sensThrsOdnClas() const;
    QString sensThrsOdnClasSel() const;
    void setSensThrsOdnClasSel(const QString &value);
    QString sensThrsMngrPowThrsUppWlen1() const { return currentThreshold("POW_THRS_UPP_WLEN1"); }
    QString sensThrsMngrPowThrsLowWlen1() const { return currentThreshold("POW_THRS_LOW_WLEN1"); }
    QString sensThrsMngrPowThrsUppWlen2() const { return currentThreshold("POW_THRS_UPP_WLEN2"); }
    QString sensThrsMngrPowThrsLowWlen2() const { return currentThreshold("POW_THRS_LOW_WLEN2"); }
    QString sensThrsMngrPowThrsUppWlen3() const { return currentThreshold("POW_THRS_UPP_WLEN3"); }
    QString sensThrsMngrPowThrsLowWlen3() const { return currentThreshold("POW_THRS_LOW_WLEN3"); }
    QString sensThrsMngrIlThrsUppWlen2() const { return currentThreshold("IL_THRS_UPP_WLEN2"); }
    QString sensThrsMngrIlThrsLowWlen2() const { return currentThreshold("IL_THRS_LOW_WLEN2"); }
    QList<QObject *> odnClassNamesListModel() const { return m_odnClassNamesListModel; }
    QList<QObject *> locationNamesListModel() const { return m_locationNamesListModel; }
    QList<QObject *> locationListModel() const { return m_locationListModel; }
    int locationListSelectionIndex() const { return m_locationListSelectionIndex; }
    void setLocationListSelectionIndex(int index);
    int maxLocationNameCharacterCount() const;
    int maxLocationDescriptionCharacterCount() const;

    QString editorThrsElemPowThrsUppWlen1() const { return editorValue("POW_THRS_UPP_WLEN1"); }
    void setEditorThrsElemPowThrsUppWlen1(const QString &value) { writeEditorValue("POW_THRS_UPP_WLEN1", value, "setEditorThrsElemPowThrsUppWlen1"); }
    bool editorThrsElemPowThrsUppWlen1IsEditable() const { return editorEditable("POW_THRS_UPP_WLEN1"); }
    QString editorThrsElemPowThrsUppWlen1Max() const { return editorLimit("POW_THRS_UPP_WLEN1", true); }
    QString editorThrsElemPowThrsUppWlen1Min() const { return editorLimit("POW_THRS_UPP_WLEN1", false); }
    QString editorThrsElemPowThrsLowWlen1() const { return editorValue("POW_THRS_LOW_WLEN1"); }
    void setEditorThrsElemPowThrsLowWlen1(const QString &value) { writeEditorValue("POW_THRS_LOW_WLEN1", value, "setEditorThrsElemPowThrsLowWlen1"); }
    bool editorThrsElemPowThrsLowWlen1IsEditable() const { return editorEditable("POW_THRS_LOW_WLEN1"); }
    QString editorThrsElemPowThrsLowWlen1Max() const { return editorLimit("POW_THRS_LOW_WLEN1", true); }
    QString editorThrsElemPowThrsLowWlen1Min() const { return editorLimit("POW_THRS_LOW_WLEN1", false); }
    QString editorThrsElemPowThrsUppWlen2() const { return editorValue("POW_THRS_UPP_WLEN2"); }
    void setEditorThrsElemPowThrsUppWlen2(const QString &value) { writeEditorValue("POW_THRS_UPP_WLEN2", value, "setEditorThrsElemPowThrsUppWlen2"); }
    bool editorThrsElemPowThrsUppWlen2IsEditable() const { return editorEditable("POW_THRS_UPP_WLEN2"); }
    QString editorThrsElemPowThrsUppWlen2Max() const { return editorLimit("POW_THRS_UPP_WLEN2", true); }
    QString editorThrsElemPowThrsUppWlen2Min() const { return editorLimit("POW_THRS_UPP_WLEN2", false); }
    QString editorThrsElemPowThrsLowWlen2() const { return editorValue("POW_THRS_LOW_WLEN2"); }
    void setEditorThrsElemPowThrsLowWlen2(const QString &value) { writeEditorValue("POW_THRS_LOW_WLEN2", value, "setEditorThrsElemPowThrsLowWlen2"); }
    bool editorThrsElemPowThrsLowWlen2IsEditable() const { return editorEditable("POW_THRS_LOW_WLEN2"); }
    QString editorThrsElemPowThrsLowWlen2Max() const { return editorLimit("POW_THRS_LOW_WLEN2", true); }
    QString editorThrsElemPowThrsLowWlen2Min() const { return editorLimit("POW_THRS_LOW_WLEN2", false); }
    QString editorThrsElemPowThrsUppWlen3() const { return editorValue("POW_THRS_UPP_WLEN3"); }
    void setEditorThrsElemPowThrsUppWlen3(const QString &value) { writeEditorValue("POW_THRS_UPP_WLEN3", value, "setEditorThrsElemPowThrsUppWlen3"); }
    bool editorThrsElemPowThrsUppWlen3IsEditable() const { return editorEditable("POW_THRS_UPP_WLEN3"); }
    QString editorThrsElemPowThrsUppWlen3Max() const { return editorLimit("POW_THRS_UPP_WLEN3", true); }
    QString editorThrsElemPowThrsUppWlen3Min() const { return editorLimit("POW_THRS_UPP_WLEN3", false); }
    QString editorThrsElemPowThrsLowWlen3() const { return editorValue("POW_THRS_LOW_WLEN3"); }
    void setEditorThrsElemPowThrsLowWlen3(const QString &value) { writeEditorValue("POW_THRS_LOW_WLEN3", value, "setEditorThrsElemPowThrsLowWlen3"); }
    bool editorThrsElemPowThrsLowWlen3IsEditable() const { return editorEditable("POW_THRS_LOW_WLEN3"); }
    QString editorThrsElemPowThrsLowWlen3Max() const { return editorLimit("POW_THRS_LOW_WLEN3", true); }
    QString editorThrsElemPowThrsLowWlen3Min() const { return editorLimit("POW_THRS_LOW_WLEN3", false); }
    QString editorThrsElemIlThrsUppWlen2() const { return editorValue("IL_THRS_UPP_WLEN2"); }
    void setEditorThrsElemIlThrsUppWlen2(const QString &value) { writeEditorValue("IL_THRS_UPP_WLEN2", value, "setEditorThrsElemIlThrsUppWlen2"); }
    bool editorThrsElemIlThrsUppWlen2IsEditable() const { return editorEditable("IL_THRS_UPP_WLEN2"); }
    QString editorThrsElemIlThrsUppWlen2Max() const { return editorLimit("IL_THRS_UPP_WLEN2", true); }
    QString editorThrsElemIlThrsUppWlen2Min() const { return editorLimit("IL_THRS_UPP_WLEN2", false); }
    QString editorThrsElemIlThrsLowWlen2() const { return editorValue("IL_THRS_LOW_WLEN2"); }
    void setEditorThrsElemIlThrsLowWlen2(const QString &value) { writeEditorValue("IL_THRS_LOW_WLEN2", value, "setEditorThrsElemIlThrsLowWlen2"); }
    bool editorThrsElemIlThrsLowWlen2IsEditable() const { return editorEditable("IL_THRS_LOW_WLEN2"); }
    QString editorThrsElemIlThrsLowWlen2Max() const { return editorLimit("IL_THRS_LOW_WLEN2", true); }
    QString editorThrsElemIlThrsLowWlen2Min() const { return editorLimit("IL_THRS_LOW_WLEN2", false); }
    QString editorThresholdSetLocationName() const { return m_editorThresholdSetLocationName; }
    void setEditorThresholdSetLocationName(const QString &value);
    QString editorThresholdSetOdnClass() const { return m_editorThresholdSetOdnClass; }
    void setEditorThresholdSetOdnClass(const QString &value);
    int editorOdnClassListSelectionIndex() const { return m_editorOdnClassListSelectionIndex; }
    void setEditorOdnClassListSelectionIndex(int index);
    int editorThresholdSetListSelectionIndex() const { return m_editorThresholdSetListSelectionIndex; }
    void setEditorThresholdSetListSelectionIndex(int index);
    QList<QObject *> editorThresholdSetListModel() const { return QList<QObject *>(); }
    QList<QObject *> editorOdnClassListModel() const { return m_editorOdnClassListModel; }
    bool editorIsLocationEditable() const;
    // "<location>.<class>.%1" of the edited set; empty while location or class is empty.
    QString editorThresholdKeyPattern() const;

    // "<location>.<class>.%1" of the set in force; empty while location or class is empty.
    QString currentThresholdKeyPattern() const;
    // The display text of a threshold: "N/A" for the manager's marker of a missing value (and
    // for a value that is no number), else "%+6.1f".
    static QString formatThresholdValue(double value);

    // Stored PON-ID and ONU serial number: the bytes as decimal texts, the format name.
    static QString formatStoredPonId(const QVariantList &values, const QString &format);
    static QString formatStoredOnuSerialNumber(const QVariantList &values, const QString &format);

    // The row of the stored-result list for a ":STOR:RD?" record (an empty record gives a row of
    // missing values, so that the list keeps one row per stored name).
    static StorageElement *storageElement(const QString &fiberId, const QString &internalId, const QString &reply,
                                          const QString &dateFormatName, bool h24);

public slots:
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;
    void emitCurrentThresholdChangedSignals();
    void emitEditorThresholdElementChangedSignals();
    void updateEditorOdnClassListModel();
    void onSensThrsOdnClasChanged();
    void onSensThrsLctnChanged();
    void onSensThrsOdnClasNamesChanged();
    void onSensThrsLctnNamesChanged();
    void onThresholdManagerSetupChanged(const QString &key, double value);
    void updateOdnClassNamesListModel();
    void updateLocationNamesListModel();
    void updateLocationListModel();
    void onLocationListModelChanged();
    void onSensThrsLctnNameChanged(const QString &oldLocationName, const QString &newLocationName);

signals:
    void dataGponPcbdSyncChanged();
    void dataGponPcbdOnuSerNumbFrmtChanged();
    void dataGponPcbdPonIdFrmtChanged();
    void measModePonTypeChanged();
    void devDataPowValMaxWlen1Changed();
    void devDataPowValMaxWlen2Changed();
    void devDataPowValMaxWlen3Changed();
    void devDataPowValMinWlen1Changed();
    void devDataPowValMinWlen2Changed();
    void devDataPowValMinWlen3Changed();
    void devDataPowLossValMaxWlen2Changed();
    void devDataPowLossValMinWlen2Changed();
    void dvlpModeActChanged();
    void featDataGponOltIdDetEnabChanged();
    void featDataGponOltOdnClasDetEnabChanged();
    void featDataGponOltStatDetEnabChanged();
    void featDataGponOltTolDetEnabChanged();
    void featDataGponOltTypeDetEnabChanged();
    void featDataGponOnuActDetEnabChanged();
    void featDataGponOnuIdDetEnabChanged();
    void featDataGponOnuStatDetEnabChanged();
    void featDataGponOnuTypeDetEnabChanged();
    void featPowWlen1EnabChanged();
    void featPowWlen2EnabChanged();
    void featPowWlen3EnabChanged();
    void featXgsVaskEnabChanged();
    void optnScrLckEnabChanged();
    void fsmCurrStatChanged();
    void guiShowOnuCaptActChanged();
    void guiShowStorDataGponPcbdOdnClasChanged();
    void guiShowStorDataGponPcbdOnuSerNumbChanged();
    void guiShowStorDataGponPcbdPonIdChanged();
    void guiShowStorThrsEvalChanged();
    void guiShowStorSensThrsLctnChanged();
    void guiShowStorTimeChanged();
    void minCalTempChanged();
    void showWarmupInfoScreenChanged();
    void sensDataGponOltTypeEvalEnabChanged();
    void sensDataGponOnuStatEvalEnabChanged();
    void sensDataGponOnuTypeEvalEnabChanged();
    void sensIlWlen2EvalEnabChanged();
    void sensPowWlen1EvalEnabChanged();
    void sensPowWlen2EvalEnabChanged();
    void sensPowWlen3EvalEnabChanged();
    void wlen1Changed();
    void wlen2Changed();
    void wlen3Changed();
    void sensThrsLctnChanged();
    void sensThrsOdnClasChanged();
    void sensThrsOdnClasSelChanged();
    void sensThrsMngrPowThrsUppWlen1Changed();
    void sensThrsMngrPowThrsLowWlen1Changed();
    void sensThrsMngrPowThrsUppWlen2Changed();
    void sensThrsMngrPowThrsLowWlen2Changed();
    void sensThrsMngrPowThrsUppWlen3Changed();
    void sensThrsMngrPowThrsLowWlen3Changed();
    void sensThrsMngrIlThrsUppWlen2Changed();
    void sensThrsMngrIlThrsLowWlen2Changed();
    void editorThrsElemPowThrsUppWlen1Changed();
    void editorThrsElemPowThrsUppWlen1IsEditableChanged();
    void editorThrsElemPowThrsUppWlen1MaxChanged();
    void editorThrsElemPowThrsUppWlen1MinChanged();
    void editorThrsElemPowThrsLowWlen1Changed();
    void editorThrsElemPowThrsLowWlen1IsEditableChanged();
    void editorThrsElemPowThrsLowWlen1MaxChanged();
    void editorThrsElemPowThrsLowWlen1MinChanged();
    void editorThrsElemPowThrsUppWlen2Changed();
    void editorThrsElemPowThrsUppWlen2IsEditableChanged();
    void editorThrsElemPowThrsUppWlen2MaxChanged();
    void editorThrsElemPowThrsUppWlen2MinChanged();
    void editorThrsElemPowThrsLowWlen2Changed();
    void editorThrsElemPowThrsLowWlen2IsEditableChanged();
    void editorThrsElemPowThrsLowWlen2MaxChanged();
    void editorThrsElemPowThrsLowWlen2MinChanged();
    void editorThrsElemPowThrsUppWlen3Changed();
    void editorThrsElemPowThrsUppWlen3IsEditableChanged();
    void editorThrsElemPowThrsUppWlen3MaxChanged();
    void editorThrsElemPowThrsUppWlen3MinChanged();
    void editorThrsElemPowThrsLowWlen3Changed();
    void editorThrsElemPowThrsLowWlen3IsEditableChanged();
    void editorThrsElemPowThrsLowWlen3MaxChanged();
    void editorThrsElemPowThrsLowWlen3MinChanged();
    void editorThrsElemIlThrsUppWlen2Changed();
    void editorThrsElemIlThrsUppWlen2IsEditableChanged();
    void editorThrsElemIlThrsUppWlen2MaxChanged();
    void editorThrsElemIlThrsUppWlen2MinChanged();
    void editorThrsElemIlThrsLowWlen2Changed();
    void editorThrsElemIlThrsLowWlen2IsEditableChanged();
    void editorThrsElemIlThrsLowWlen2MaxChanged();
    void editorThrsElemIlThrsLowWlen2MinChanged();
    void editorThresholdSetLocationNameChanged();
    void editorThresholdSetOdnClassChanged();
    void editorOdnClassListSelectionIndexChanged();
    void editorThresholdSetListSelectionIndexChanged();
    void editorThresholdSetListModelChanged();
    void editorOdnClassListModelChanged();
    void editorIsLocationEditableChanged();
    void odnClassNamesListModelChanged();
    void locationNamesListModelChanged();
    void locationListModelChanged();
    void locationListSelectionIndexChanged();
    void maxLocationNameCharacterCountChanged();
    void maxLocationDescriptionCharacterCountChanged();

private:
    enum class Kind { Bool, Enum, Limit, Temp, Warmup, Int };
    struct Binding
    {
        const char *path;
        Kind kind;
        const char *property;
    };
    static const Binding bindings[];
    static const int bindingCount;

    bool flag(int i) const;
    QString enumText(int i) const;
    QString limitText(int i) const;
    QString temperatureText(int i) const;
    bool warmupFlag(int i) const;
    int intValue(int i) const;
    void write(int i, bool value);
    void write(int i, const QString &value);
    QString currentThreshold(const char *element) const;
    QString editorKey(const char *element) const;
    QString editorValue(const char *element) const;
    QString editorLimit(const char *element, bool upper) const;
    bool editorEditable(const char *element) const;
    void writeEditorValue(const char *element, const QString &value, const char *setter);
    static void releaseList(QList<QObject *> &list);

    QList<QObject *> m_proxies;
    SetupStringInterface *m_sensThrsLctn = nullptr;
    SetupMapItemInterface *m_sensThrsLctnNames = nullptr;
    SetupThresholdManagerInterface *m_sensThrsMngr = nullptr;
    SetupEnumInterface *m_sensThrsOdnClas = nullptr;
    SetupMapItemInterface *m_sensThrsOdnClasNames = nullptr;
    SetupEnumInterface *m_sensThrsOdnClasSel = nullptr;
    QList<QObject *> m_odnClassNamesListModel;
    QList<QObject *> m_locationNamesListModel;
    QList<QObject *> m_locationListModel;
    QList<QObject *> m_editorOdnClassListModel;
    QString m_editorThresholdSetLocationName = QStringLiteral("");
    QString m_editorThresholdSetOdnClass = QStringLiteral("");
    int m_editorOdnClassListSelectionIndex = -1;
    int m_editorThresholdSetListSelectionIndex = -1;
    int m_locationListSelectionIndex = -1;
};

#endif
