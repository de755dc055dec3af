#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include <QObject>
#include <QString>

// One stored result of the PON extended meter as the storage views show it: display texts and
// flags written once when the element is built from the stored record, and the views' selection
// mark. A write of an unchanged value emits nothing.
class StorageElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString measModePonType READ measModePonType WRITE setMeasModePonType NOTIFY measModePonTypeChanged)
    Q_PROPERTY(QString dataGponOltType READ dataGponOltType WRITE setDataGponOltType NOTIFY dataGponOltTypeChanged)
    Q_PROPERTY(QString dataGponOltTypeEval READ dataGponOltTypeEval WRITE setDataGponOltTypeEval NOTIFY dataGponOltTypeEvalChanged)
    Q_PROPERTY(QString dataGponOnuStat READ dataGponOnuStat WRITE setDataGponOnuStat NOTIFY dataGponOnuStatChanged)
    Q_PROPERTY(QString dataGponOnuStatEval READ dataGponOnuStatEval WRITE setDataGponOnuStatEval NOTIFY dataGponOnuStatEvalChanged)
    Q_PROPERTY(QString dataGponOnuType READ dataGponOnuType WRITE setDataGponOnuType NOTIFY dataGponOnuTypeChanged)
    Q_PROPERTY(QString dataGponOnuTypeEval READ dataGponOnuTypeEval WRITE setDataGponOnuTypeEval NOTIFY dataGponOnuTypeEvalChanged)
    Q_PROPERTY(QString dataGponPcbdOdnClas READ dataGponPcbdOdnClas WRITE setDataGponPcbdOdnClas NOTIFY dataGponPcbdOdnClasChanged)
    Q_PROPERTY(QString dataGponPcbdOnuId READ dataGponPcbdOnuId WRITE setDataGponPcbdOnuId NOTIFY dataGponPcbdOnuIdChanged)
    Q_PROPERTY(QString dataGponPcbdOnuSerNumb READ dataGponPcbdOnuSerNumb WRITE setDataGponPcbdOnuSerNumb NOTIFY dataGponPcbdOnuSerNumbChanged)
    Q_PROPERTY(QString dataGponPcbdOnuSerNumbFrmt READ dataGponPcbdOnuSerNumbFrmt WRITE setDataGponPcbdOnuSerNumbFrmt NOTIFY dataGponPcbdOnuSerNumbFrmtChanged)
    Q_PROPERTY(QString dataGponPcbdPonId READ dataGponPcbdPonId WRITE setDataGponPcbdPonId NOTIFY dataGponPcbdPonIdChanged)
    Q_PROPERTY(QString dataGponPcbdPonIdFrmt READ dataGponPcbdPonIdFrmt WRITE setDataGponPcbdPonIdFrmt NOTIFY dataGponPcbdPonIdFrmtChanged)
    Q_PROPERTY(bool dataGponPcbdSync READ dataGponPcbdSync WRITE setDataGponPcbdSync NOTIFY dataGponPcbdSyncChanged)
    Q_PROPERTY(QString dataGponPcbdTol READ dataGponPcbdTol WRITE setDataGponPcbdTol NOTIFY dataGponPcbdTolChanged)
    Q_PROPERTY(QString dataGponPcbdTolType READ dataGponPcbdTolType WRITE setDataGponPcbdTolType NOTIFY dataGponPcbdTolTypeChanged)
    Q_PROPERTY(QString fiberID READ fiberID WRITE setFiberID NOTIFY fiberIDChanged)
    Q_PROPERTY(QString ilWlen1 READ ilWlen1 WRITE setIlWlen1 NOTIFY ilWlen1Changed)
    Q_PROPERTY(QString ilWlen2 READ ilWlen2 WRITE setIlWlen2 NOTIFY ilWlen2Changed)
    Q_PROPERTY(QString ilWlen3 READ ilWlen3 WRITE setIlWlen3 NOTIFY ilWlen3Changed)
    Q_PROPERTY(QString ilEvalWlen1 READ ilEvalWlen1 WRITE setIlEvalWlen1 NOTIFY ilEvalWlen1Changed)
    Q_PROPERTY(QString ilEvalWlen2 READ ilEvalWlen2 WRITE setIlEvalWlen2 NOTIFY ilEvalWlen2Changed)
    Q_PROPERTY(QString ilEvalWlen3 READ ilEvalWlen3 WRITE setIlEvalWlen3 NOTIFY ilEvalWlen3Changed)
    Q_PROPERTY(QString ilMrgnLowWlen1 READ ilMrgnLowWlen1 WRITE setIlMrgnLowWlen1 NOTIFY ilMrgnLowWlen1Changed)
    Q_PROPERTY(QString ilMrgnLowWlen2 READ ilMrgnLowWlen2 WRITE setIlMrgnLowWlen2 NOTIFY ilMrgnLowWlen2Changed)
    Q_PROPERTY(QString ilMrgnLowWlen3 READ ilMrgnLowWlen3 WRITE setIlMrgnLowWlen3 NOTIFY ilMrgnLowWlen3Changed)
    Q_PROPERTY(QString ilMrgnUppWlen1 READ ilMrgnUppWlen1 WRITE setIlMrgnUppWlen1 NOTIFY ilMrgnUppWlen1Changed)
    Q_PROPERTY(QString ilMrgnUppWlen2 READ ilMrgnUppWlen2 WRITE setIlMrgnUppWlen2 NOTIFY ilMrgnUppWlen2Changed)
    Q_PROPERTY(QString ilMrgnUppWlen3 READ ilMrgnUppWlen3 WRITE setIlMrgnUppWlen3 NOTIFY ilMrgnUppWlen3Changed)
    Q_PROPERTY(QString ilThrsLowWlen1 READ ilThrsLowWlen1 WRITE setIlThrsLowWlen1 NOTIFY ilThrsLowWlen1Changed)
    Q_PROPERTY(QString ilThrsLowWlen2 READ ilThrsLowWlen2 WRITE setIlThrsLowWlen2 NOTIFY ilThrsLowWlen2Changed)
    Q_PROPERTY(QString ilThrsLowWlen3 READ ilThrsLowWlen3 WRITE setIlThrsLowWlen3 NOTIFY ilThrsLowWlen3Changed)
    Q_PROPERTY(QString ilThrsUppWlen1 READ ilThrsUppWlen1 WRITE setIlThrsUppWlen1 NOTIFY ilThrsUppWlen1Changed)
    Q_PROPERTY(QString ilThrsUppWlen2 READ ilThrsUppWlen2 WRITE setIlThrsUppWlen2 NOTIFY ilThrsUppWlen2Changed)
    Q_PROPERTY(QString ilThrsUppWlen3 READ ilThrsUppWlen3 WRITE setIlThrsUppWlen3 NOTIFY ilThrsUppWlen3Changed)
    Q_PROPERTY(QString internalID READ internalID WRITE setInternalID NOTIFY internalIDChanged)
    Q_PROPERTY(QString powDbmWlen1 READ powDbmWlen1 WRITE setPowDbmWlen1 NOTIFY powDbmWlen1Changed)
    Q_PROPERTY(QString powDbmWlen2 READ powDbmWlen2 WRITE setPowDbmWlen2 NOTIFY powDbmWlen2Changed)
    Q_PROPERTY(QString powDbmWlen3 READ powDbmWlen3 WRITE setPowDbmWlen3 NOTIFY powDbmWlen3Changed)
    Q_PROPERTY(QString powEvalWlen1 READ powEvalWlen1 WRITE setPowEvalWlen1 NOTIFY powEvalWlen1Changed)
    Q_PROPERTY(QString powEvalWlen2 READ powEvalWlen2 WRITE setPowEvalWlen2 NOTIFY powEvalWlen2Changed)
    Q_PROPERTY(QString powEvalWlen3 READ powEvalWlen3 WRITE setPowEvalWlen3 NOTIFY powEvalWlen3Changed)
    Q_PROPERTY(QString powMrgnLowWlen1 READ powMrgnLowWlen1 WRITE setPowMrgnLowWlen1 NOTIFY powMrgnLowWlen1Changed)
    Q_PROPERTY(QString powMrgnLowWlen2 READ powMrgnLowWlen2 WRITE setPowMrgnLowWlen2 NOTIFY powMrgnLowWlen2Changed)
    Q_PROPERTY(QString powMrgnLowWlen3 READ powMrgnLowWlen3 WRITE setPowMrgnLowWlen3 NOTIFY powMrgnLowWlen3Changed)
    Q_PROPERTY(QString powMrgnUppWlen1 READ powMrgnUppWlen1 WRITE setPowMrgnUppWlen1 NOTIFY powMrgnUppWlen1Changed)
    Q_PROPERTY(QString powMrgnUppWlen2 READ powMrgnUppWlen2 WRITE setPowMrgnUppWlen2 NOTIFY powMrgnUppWlen2Changed)
    Q_PROPERTY(QString powMrgnUppWlen3 READ powMrgnUppWlen3 WRITE setPowMrgnUppWlen3 NOTIFY powMrgnUppWlen3Changed)
    Q_PROPERTY(QString powThrsLowWlen1 READ powThrsLowWlen1 WRITE setPowThrsLowWlen1 NOTIFY powThrsLowWlen1Changed)
    Q_PROPERTY(QString powThrsLowWlen2 READ powThrsLowWlen2 WRITE setPowThrsLowWlen2 NOTIFY powThrsLowWlen2Changed)
    Q_PROPERTY(QString powThrsLowWlen3 READ powThrsLowWlen3 WRITE setPowThrsLowWlen3 NOTIFY powThrsLowWlen3Changed)
    Q_PROPERTY(QString powThrsUppWlen1 READ powThrsUppWlen1 WRITE setPowThrsUppWlen1 NOTIFY powThrsUppWlen1Changed)
    Q_PROPERTY(QString powThrsUppWlen2 READ powThrsUppWlen2 WRITE setPowThrsUppWlen2 NOTIFY powThrsUppWlen2Changed)
    Q_PROPERTY(QString powThrsUppWlen3 READ powThrsUppWlen3 WRITE setPowThrsUppWlen3 NOTIFY powThrsUppWlen3Changed)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool sensDataGponOltTypeEvalEnab READ sensDataGponOltTypeEvalEnab WRITE setSensDataGponOltTypeEvalEnab NOTIFY sensDataGponOltTypeEvalEnabChanged)
    Q_PROPERTY(bool sensDataGponOnuStatEvalEnab READ sensDataGponOnuStatEvalEnab WRITE setSensDataGponOnuStatEvalEnab NOTIFY sensDataGponOnuStatEvalEnabChanged)
    Q_PROPERTY(bool sensDataGponOnuTypeEvalEnab READ sensDataGponOnuTypeEvalEnab WRITE setSensDataGponOnuTypeEvalEnab NOTIFY sensDataGponOnuTypeEvalEnabChanged)
    Q_PROPERTY(bool sensIlWlen2EvalEnab READ sensIlWlen2EvalEnab WRITE setSensIlWlen2EvalEnab NOTIFY sensIlWlen2EvalEnabChanged)
    Q_PROPERTY(bool sensPowWlen1EvalEnab READ sensPowWlen1EvalEnab WRITE setSensPowWlen1EvalEnab NOTIFY sensPowWlen1EvalEnabChanged)
    Q_PROPERTY(bool sensPowWlen2EvalEnab READ sensPowWlen2EvalEnab WRITE setSensPowWlen2EvalEnab NOTIFY sensPowWlen2EvalEnabChanged)
    Q_PROPERTY(bool sensPowWlen3EvalEnab READ sensPowWlen3EvalEnab WRITE setSensPowWlen3EvalEnab NOTIFY sensPowWlen3EvalEnabChanged)
    Q_PROPERTY(QString sensThrsLctn READ sensThrsLctn WRITE setSensThrsLctn NOTIFY sensThrsLctnChanged)
    Q_PROPERTY(QString sensThrsOdnClas READ sensThrsOdnClas WRITE setSensThrsOdnClas NOTIFY sensThrsOdnClasChanged)
    Q_PROPERTY(QString sensThrsOdnClasSel READ sensThrsOdnClasSel WRITE setSensThrsOdnClasSel NOTIFY sensThrsOdnClasSelChanged)
    Q_PROPERTY(QString sensWlen1 READ sensWlen1 WRITE setSensWlen1 NOTIFY sensWlen1Changed)
    Q_PROPERTY(QString sensWlen2 READ sensWlen2 WRITE setSensWlen2 NOTIFY sensWlen2Changed)
    Q_PROPERTY(QString sensWlen3 READ sensWlen3 WRITE setSensWlen3 NOTIFY sensWlen3Changed)
    Q_PROPERTY(QString thrsEval READ thrsEval WRITE setThrsEval NOTIFY thrsEvalChanged)
    Q_PROPERTY(QString timestamp READ timestamp WRITE setTimestamp NOTIFY timestampChanged)

public:
    StorageElement() = default;

    QString measModePonType() const { return m_measModePonType; }
    void setMeasModePonType(const QString &value) { assign(m_measModePonType, value, &StorageElement::measModePonTypeChanged); }
    QString dataGponOltType() const { return m_dataGponOltType; }
    void setDataGponOltType(const QString &value) { assign(m_dataGponOltType, value, &StorageElement::dataGponOltTypeChanged); }
    QString dataGponOltTypeEval() const { return m_dataGponOltTypeEval; }
    void setDataGponOltTypeEval(const QString &value) { assign(m_dataGponOltTypeEval, value, &StorageElement::dataGponOltTypeEvalChanged); }
    QString dataGponOnuStat() const { return m_dataGponOnuStat; }
    void setDataGponOnuStat(const QString &value) { assign(m_dataGponOnuStat, value, &StorageElement::dataGponOnuStatChanged); }
    QString dataGponOnuStatEval() const { return m_dataGponOnuStatEval; }
    void setDataGponOnuStatEval(const QString &value) { assign(m_dataGponOnuStatEval, value, &StorageElement::dataGponOnuStatEvalChanged); }
    QString dataGponOnuType() const { return m_dataGponOnuType; }
    void setDataGponOnuType(const QString &value) { assign(m_dataGponOnuType, value, &StorageElement::dataGponOnuTypeChanged); }
    QString dataGponOnuTypeEval() const { return m_dataGponOnuTypeEval; }
    void setDataGponOnuTypeEval(const QString &value) { assign(m_dataGponOnuTypeEval, value, &StorageElement::dataGponOnuTypeEvalChanged); }
    QString dataGponPcbdOdnClas() const { return m_dataGponPcbdOdnClas; }
    void setDataGponPcbdOdnClas(const QString &value) { assign(m_dataGponPcbdOdnClas, value, &StorageElement::dataGponPcbdOdnClasChanged); }
    QString dataGponPcbdOnuId() const { return m_dataGponPcbdOnuId; }
    void setDataGponPcbdOnuId(const QString &value) { assign(m_dataGponPcbdOnuId, value, &StorageElement::dataGponPcbdOnuIdChanged); }
    QString dataGponPcbdOnuSerNumb() const { return m_dataGponPcbdOnuSerNumb; }
    void setDataGponPcbdOnuSerNumb(const QString &value) { assign(m_dataGponPcbdOnuSerNumb, value, &StorageElement::dataGponPcbdOnuSerNumbChanged); }
    QString dataGponPcbdOnuSerNumbFrmt() const { return m_dataGponPcbdOnuSerNumbFrmt; }
    void setDataGponPcbdOnuSerNumbFrmt(const QString &value) { assign(m_dataGponPcbdOnuSerNumbFrmt, value, &StorageElement::dataGponPcbdOnuSerNumbFrmtChanged); }
    QString dataGponPcbdPonId() const { return m_dataGponPcbdPonId; }
    void setDataGponPcbdPonId(const QString &value) { assign(m_dataGponPcbdPonId, value, &StorageElement::dataGponPcbdPonIdChanged); }
    QString dataGponPcbdPonIdFrmt() const { return m_dataGponPcbdPonIdFrmt; }
    void setDataGponPcbdPonIdFrmt(const QString &value) { assign(m_dataGponPcbdPonIdFrmt, value, &StorageElement::dataGponPcbdPonIdFrmtChanged); }
    bool dataGponPcbdSync() const { return m_dataGponPcbdSync; }
    void setDataGponPcbdSync(bool value) { assign(m_dataGponPcbdSync, value, &StorageElement::dataGponPcbdSyncChanged); }
    QString dataGponPcbdTol() const { return m_dataGponPcbdTol; }
    void setDataGponPcbdTol(const QString &value) { assign(m_dataGponPcbdTol, value, &StorageElement::dataGponPcbdTolChanged); }
    QString dataGponPcbdTolType() const { return m_dataGponPcbdTolType; }
    void setDataGponPcbdTolType(const QString &value) { assign(m_dataGponPcbdTolType, value, &StorageElement::dataGponPcbdTolTypeChanged); }
    QString fiberID() const { return m_fiberID; }
    void setFiberID(const QString &value) { assign(m_fiberID, value, &StorageElement::fiberIDChanged); }
    QString ilWlen1() const { return m_ilWlen1; }
    void setIlWlen1(const QString &value) { assign(m_ilWlen1, value, &StorageElement::ilWlen1Changed); }
    QString ilWlen2() const { return m_ilWlen2; }
    void setIlWlen2(const QString &value) { assign(m_ilWlen2, value, &StorageElement::ilWlen2Changed); }
    QString ilWlen3() const { return m_ilWlen3; }
    void setIlWlen3(const QString &value) { assign(m_ilWlen3, value, &StorageElement::ilWlen3Changed); }
    QString ilEvalWlen1() const { return m_ilEvalWlen1; }
    void setIlEvalWlen1(const QString &value) { assign(m_ilEvalWlen1, value, &StorageElement::ilEvalWlen1Changed); }
    QString ilEvalWlen2() const { return m_ilEvalWlen2; }
    void setIlEvalWlen2(const QString &value) { assign(m_ilEvalWlen2, value, &StorageElement::ilEvalWlen2Changed); }
    QString ilEvalWlen3() const { return m_ilEvalWlen3; }
    void setIlEvalWlen3(const QString &value) { assign(m_ilEvalWlen3, value, &StorageElement::ilEvalWlen3Changed); }
    QString ilMrgnLowWlen1() const { return m_ilMrgnLowWlen1; }
    void setIlMrgnLowWlen1(const QString &value) { assign(m_ilMrgnLowWlen1, value, &StorageElement::ilMrgnLowWlen1Changed); }
    QString ilMrgnLowWlen2() const { return m_ilMrgnLowWlen2; }
    void setIlMrgnLowWlen2(const QString &value) { assign(m_ilMrgnLowWlen2, value, &StorageElement::ilMrgnLowWlen2Changed); }
    QString ilMrgnLowWlen3() const { return m_ilMrgnLowWlen3; }
    void setIlMrgnLowWlen3(const QString &value) { assign(m_ilMrgnLowWlen3, value, &StorageElement::ilMrgnLowWlen3Changed); }
    QString ilMrgnUppWlen1() const { return m_ilMrgnUppWlen1; }
    void setIlMrgnUppWlen1(const QString &value) { assign(m_ilMrgnUppWlen1, value, &StorageElement::ilMrgnUppWlen1Changed); }
    QString ilMrgnUppWlen2() const { return m_ilMrgnUppWlen2; }
    void setIlMrgnUppWlen2(const QString &value) { assign(m_ilMrgnUppWlen2, value, &StorageElement::ilMrgnUppWlen2Changed); }
    QString ilMrgnUppWlen3() const { return m_ilMrgnUppWlen3; }
    void setIlMrgnUppWlen3(const QString &value) { assign(m_ilMrgnUppWlen3, value, &StorageElement::ilMrgnUppWlen3Changed); }
    QString ilThrsLowWlen1() const { return m_ilThrsLowWlen1; }
    void setIlThrsLowWlen1(const QString &value) { assign(m_ilThrsLowWlen1, value, &StorageElement::ilThrsLowWlen1Changed); }
    QString ilThrsLowWlen2() const { return m_ilThrsLowWlen2; }
    void setIlThrsLowWlen2(const QString &value) { assign(m_ilThrsLowWlen2, value, &StorageElement::ilThrsLowWlen2Changed); }
    QString ilThrsLowWlen3() const { return m_ilThrsLowWlen3; }
    void setIlThrsLowWlen3(const QString &value) { assign(m_ilThrsLowWlen3, value, &StorageElement::ilThrsLowWlen3Changed); }
    QString ilThrsUppWlen1() const { return m_ilThrsUppWlen1; }
    void setIlThrsUppWlen1(const QString &value) { assign(m_ilThrsUppWlen1, value, &StorageElement::ilThrsUppWlen1Changed); }
    QString ilThrsUppWlen2() const { return m_ilThrsUppWlen2; }
    void setIlThrsUppWlen2(const QString &value) { assign(m_ilThrsUppWlen2, value, &StorageElement::ilThrsUppWlen2Changed); }
    QString ilThrsUppWlen3() const { return m_ilThrsUppWlen3; }
    void setIlThrsUppWlen3(const QString &value) { assign(m_ilThrsUppWlen3, value, &StorageElement::ilThrsUppWlen3Changed); }
    QString internalID() const { return m_internalID; }
    void setInternalID(const QString &value) { assign(m_internalID, value, &StorageElement::internalIDChanged); }
    QString powDbmWlen1() const { return m_powDbmWlen1; }
    void setPowDbmWlen1(const QString &value) { assign(m_powDbmWlen1, value, &StorageElement::powDbmWlen1Changed); }
    QString powDbmWlen2() const { return m_powDbmWlen2; }
    void setPowDbmWlen2(const QString &value) { assign(m_powDbmWlen2, value, &StorageElement::powDbmWlen2Changed); }
    QString powDbmWlen3() const { return m_powDbmWlen3; }
    void setPowDbmWlen3(const QString &value) { assign(m_powDbmWlen3, value, &StorageElement::powDbmWlen3Changed); }
    QString powEvalWlen1() const { return m_powEvalWlen1; }
    void setPowEvalWlen1(const QString &value) { assign(m_powEvalWlen1, value, &StorageElement::powEvalWlen1Changed); }
    QString powEvalWlen2() const { return m_powEvalWlen2; }
    void setPowEvalWlen2(const QString &value) { assign(m_powEvalWlen2, value, &StorageElement::powEvalWlen2Changed); }
    QString powEvalWlen3() const { return m_powEvalWlen3; }
    void setPowEvalWlen3(const QString &value) { assign(m_powEvalWlen3, value, &StorageElement::powEvalWlen3Changed); }
    QString powMrgnLowWlen1() const { return m_powMrgnLowWlen1; }
    void setPowMrgnLowWlen1(const QString &value) { assign(m_powMrgnLowWlen1, value, &StorageElement::powMrgnLowWlen1Changed); }
    QString powMrgnLowWlen2() const { return m_powMrgnLowWlen2; }
    void setPowMrgnLowWlen2(const QString &value) { assign(m_powMrgnLowWlen2, value, &StorageElement::powMrgnLowWlen2Changed); }
    QString powMrgnLowWlen3() const { return m_powMrgnLowWlen3; }
    void setPowMrgnLowWlen3(const QString &value) { assign(m_powMrgnLowWlen3, value, &StorageElement::powMrgnLowWlen3Changed); }
    QString powMrgnUppWlen1() const { return m_powMrgnUppWlen1; }
    void setPowMrgnUppWlen1(const QString &value) { assign(m_powMrgnUppWlen1, value, &StorageElement::powMrgnUppWlen1Changed); }
    QString powMrgnUppWlen2() const { return m_powMrgnUppWlen2; }
    void setPowMrgnUppWlen2(const QString &value) { assign(m_powMrgnUppWlen2, value, &StorageElement::powMrgnUppWlen2Changed); }
    QString powMrgnUppWlen3() const { return m_powMrgnUppWlen3; }
    void setPowMrgnUppWlen3(const QString &value) { assign(m_powMrgnUppWlen3, value, &StorageElement::powMrgnUppWlen3Changed); }
    QString powThrsLowWlen1() const { return m_powThrsLowWlen1; }
    void setPowThrsLowWlen1(const QString &value) { assign(m_powThrsLowWlen1, value, &StorageElement::powThrsLowWlen1Changed); }
    QString powThrsLowWlen2() const { return m_powThrsLowWlen2; }
    void setPowThrsLowWlen2(const QString &value) { assign(m_powThrsLowWlen2, value, &StorageElement::powThrsLowWlen2Changed); }
    QString powThrsLowWlen3() const { return m_powThrsLowWlen3; }
    void setPowThrsLowWlen3(const QString &value) { assign(m_powThrsLowWlen3, value, &StorageElement::powThrsLowWlen3Changed); }
    QString powThrsUppWlen1() const { return m_powThrsUppWlen1; }
    void setPowThrsUppWlen1(const QString &value) { assign(m_powThrsUppWlen1, value, &StorageElement::powThrsUppWlen1Changed); }
    QString powThrsUppWlen2() const { return m_powThrsUppWlen2; }
    void setPowThrsUppWlen2(const QString &value) { assign(m_powThrsUppWlen2, value, &StorageElement::powThrsUppWlen2Changed); }
    QString powThrsUppWlen3() const { return m_powThrsUppWlen3; }
    void setPowThrsUppWlen3(const QString &value) { assign(m_powThrsUppWlen3, value, &StorageElement::powThrsUppWlen3Changed); }
    bool selected() const { return m_selected; }
    void setSelected(bool value) { assign(m_selected, value, &StorageElement::selectedChanged); }
    bool sensDataGponOltTypeEvalEnab() const { return m_sensDataGponOltTypeEvalEnab; }
    void setSensDataGponOltTypeEvalEnab(bool value) { assign(m_sensDataGponOltTypeEvalEnab, value, &StorageElement::sensDataGponOltTypeEvalEnabChanged); }
    bool sensDataGponOnuStatEvalEnab() const { return m_sensDataGponOnuStatEvalEnab; }
    void setSensDataGponOnuStatEvalEnab(bool value) { assign(m_sensDataGponOnuStatEvalEnab, value, &StorageElement::sensDataGponOnuStatEvalEnabChanged); }
    bool sensDataGponOnuTypeEvalEnab() const { return m_sensDataGponOnuTypeEvalEnab; }
    void setSensDataGponOnuTypeEvalEnab(bool value) { assign(m_sensDataGponOnuTypeEvalEnab, value, &StorageElement::sensDataGponOnuTypeEvalEnabChanged); }
    bool sensIlWlen2EvalEnab() const { return m_sensIlWlen2EvalEnab; }
    void setSensIlWlen2EvalEnab(bool value) { assign(m_sensIlWlen2EvalEnab, value, &StorageElement::sensIlWlen2EvalEnabChanged); }
    bool sensPowWlen1EvalEnab() const { return m_sensPowWlen1EvalEnab; }
    void setSensPowWlen1EvalEnab(bool value) { assign(m_sensPowWlen1EvalEnab, value, &StorageElement::sensPowWlen1EvalEnabChanged); }
    bool sensPowWlen2EvalEnab() const { return m_sensPowWlen2EvalEnab; }
    void setSensPowWlen2EvalEnab(bool value) { assign(m_sensPowWlen2EvalEnab, value, &StorageElement::sensPowWlen2EvalEnabChanged); }
    bool sensPowWlen3EvalEnab() const { return m_sensPowWlen3EvalEnab; }
    void setSensPowWlen3EvalEnab(bool value) { assign(m_sensPowWlen3EvalEnab, value, &StorageElement::sensPowWlen3EvalEnabChanged); }
    QString sensThrsLctn() const { return m_sensThrsLctn; }
    void setSensThrsLctn(const QString &value) { assign(m_sensThrsLctn, value, &StorageElement::sensThrsLctnChanged); }
    QString sensThrsOdnClas() const { return m_sensThrsOdnClas; }
    void setSensThrsOdnClas(const QString &value) { assign(m_sensThrsOdnClas, value, &StorageElement::sensThrsOdnClasChanged); }
    QString sensThrsOdnClasSel() const { return m_sensThrsOdnClasSel; }
    void setSensThrsOdnClasSel(const QString &value) { assign(m_sensThrsOdnClasSel, value, &StorageElement::sensThrsOdnClasSelChanged); }
    QString sensWlen1() const { return m_sensWlen1; }
    void setSensWlen1(const QString &value) { assign(m_sensWlen1, value, &StorageElement::sensWlen1Changed); }
    QString sensWlen2() const { return m_sensWlen2; }
    void setSensWlen2(const QString &value) { assign(m_sensWlen2, value, &StorageElement::sensWlen2Changed); }
    QString sensWlen3() const { return m_sensWlen3; }
    void setSensWlen3(const QString &value) { assign(m_sensWlen3, value, &StorageElement::sensWlen3Changed); }
    QString thrsEval() const { return m_thrsEval; }
    void setThrsEval(const QString &value) { assign(m_thrsEval, value, &StorageElement::thrsEvalChanged); }
    QString timestamp() const { return m_timestamp; }
    void setTimestamp(const QString &value) { assign(m_timestamp, value, &StorageElement::timestampChanged); }

signals:
    void measModePonTypeChanged();
    void dataGponOltTypeChanged();
    void dataGponOltTypeEvalChanged();
    void dataGponOnuStatChanged();
    void dataGponOnuStatEvalChanged();
    void dataGponOnuTypeChanged();
    void dataGponOnuTypeEvalChanged();
    void dataGponPcbdOdnClasChanged();
    void dataGponPcbdOnuIdChanged();
    void dataGponPcbdOnuSerNumbChanged();
    void dataGponPcbdOnuSerNumbFrmtChanged();
    void dataGponPcbdPonIdFrmtChanged();
    void dataGponPcbdPonIdChanged();
    void dataGponPcbdSyncChanged();
    void dataGponPcbdTolChanged();
    void dataGponPcbdTolTypeChanged();
    void fiberIDChanged();
    void ilWlen1Changed();
    void ilWlen2Changed();
    void ilWlen3Changed();
    void ilEvalWlen1Changed();
    void ilEvalWlen2Changed();
    void ilEvalWlen3Changed();
    void ilMrgnLowWlen1Changed();
    void ilMrgnLowWlen2Changed();
    void ilMrgnLowWlen3Changed();
    void ilMrgnUppWlen1Changed();
    void ilMrgnUppWlen2Changed();
    void ilMrgnUppWlen3Changed();
    void ilThrsLowWlen1Changed();
    void ilThrsLowWlen2Changed();
    void ilThrsLowWlen3Changed();
    void ilThrsUppWlen1Changed();
    void ilThrsUppWlen2Changed();
    void ilThrsUppWlen3Changed();
    void internalIDChanged();
    void powDbmWlen1Changed();
    void powDbmWlen2Changed();
    void powDbmWlen3Changed();
    void powEvalWlen1Changed();
    void powEvalWlen2Changed();
    void powEvalWlen3Changed();
    void powMrgnLowWlen1Changed();
    void powMrgnLowWlen2Changed();
    void powMrgnLowWlen3Changed();
    void powMrgnUppWlen1Changed();
    void powMrgnUppWlen2Changed();
    void powMrgnUppWlen3Changed();
    void powThrsLowWlen1Changed();
    void powThrsLowWlen2Changed();
    void powThrsLowWlen3Changed();
    void powThrsUppWlen1Changed();
    void powThrsUppWlen2Changed();
    void powThrsUppWlen3Changed();
    void selectedChanged();
    void sensDataGponOltTypeEvalEnabChanged();
    void sensDataGponOnuStatEvalEnabChanged();
    void sensDataGponOnuTypeEvalEnabChanged();
    void sensIlWlen2EvalEnabChanged();
    void sensPowWlen1EvalEnabChanged();
    void sensPowWlen2EvalEnabChanged();
    void sensPowWlen3EvalEnabChanged();
    void sensThrsLctnChanged();
    void sensThrsOdnClasChanged();
    void sensThrsOdnClasSelChanged();
    void sensWlen1Changed();
    void sensWlen2Changed();
    void sensWlen3Changed();
    void thrsEvalChanged();
    void timestampChanged();

private:
    template<typename T>
    void assign(T &member, const T &value, void (StorageElement::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    QString m_measModePonType;
    QString m_dataGponOltType;
    QString m_dataGponOltTypeEval;
    QString m_dataGponOnuStat;
    QString m_dataGponOnuStatEval;
    QString m_dataGponOnuType;
    QString m_dataGponOnuTypeEval;
    QString m_dataGponPcbdOdnClas;
    QString m_dataGponPcbdOnuId;
    QString m_dataGponPcbdOnuSerNumb;
    QString m_dataGponPcbdOnuSerNumbFrmt;
    QString m_dataGponPcbdPonId;
    QString m_dataGponPcbdPonIdFrmt;
    bool m_dataGponPcbdSync = false;
    QString m_dataGponPcbdTol;
    QString m_dataGponPcbdTolType;
    QString m_fiberID;
    QString m_ilWlen1;
    QString m_ilWlen2;
    QString m_ilWlen3;
    QString m_ilEvalWlen1;
    QString m_ilEvalWlen2;
    QString m_ilEvalWlen3;
    QString m_ilMrgnLowWlen1;
    QString m_ilMrgnLowWlen2;
    QString m_ilMrgnLowWlen3;
    QString m_ilMrgnUppWlen1;
    QString m_ilMrgnUppWlen2;
    QString m_ilMrgnUppWlen3;
    QString m_ilThrsLowWlen1;
    QString m_ilThrsLowWlen2;
    QString m_ilThrsLowWlen3;
    QString m_ilThrsUppWlen1;
    QString m_ilThrsUppWlen2;
    QString m_ilThrsUppWlen3;
    QString m_internalID;
    QString m_powDbmWlen1;
    QString m_powDbmWlen2;
    QString m_powDbmWlen3;
    QString m_powEvalWlen1;
    QString m_powEvalWlen2;
    QString m_powEvalWlen3;
    QString m_powMrgnLowWlen1;
    QString m_powMrgnLowWlen2;
    QString m_powMrgnLowWlen3;
    QString m_powMrgnUppWlen1;
    QString m_powMrgnUppWlen2;
    QString m_powMrgnUppWlen3;
    QString m_powThrsLowWlen1;
    QString m_powThrsLowWlen2;
    QString m_powThrsLowWlen3;
    QString m_powThrsUppWlen1;
    QString m_powThrsUppWlen2;
    QString m_powThrsUppWlen3;
    bool m_selected = false;
    bool m_sensDataGponOltTypeEvalEnab = false;
    bool m_sensDataGponOnuStatEvalEnab = false;
    bool m_sensDataGponOnuTypeEvalEnab = false;
    bool m_sensIlWlen2EvalEnab = false;
    bool m_sensPowWlen1EvalEnab = false;
    bool m_sensPowWlen2EvalEnab = false;
    bool m_sensPowWlen3EvalEnab = false;
    QString m_sensThrsLctn;
    QString m_sensThrsOdnClas;
    QString m_sensThrsOdnClasSel;
    QString m_sensWlen1;
    QString m_sensWlen2;
    QString m_sensWlen3;
    QString m_thrsEval;
    QString m_timestamp;
};

#endif
