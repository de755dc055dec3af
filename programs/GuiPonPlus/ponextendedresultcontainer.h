#ifndef PONEXTENDEDRESULTCONTAINER_H
#define PONEXTENDEDRESULTCONTAINER_H

#include "resultcontainer.h"

#include <QList>
#include <QString>
#include <QVariantList>

class DoubleValueFormatter;
class IntValueFormatter;
class ResultBoolInterface;
class ResultDoubleInterface;
class ResultEnumInterface;
class ResultIntArrayInterface;
class ResultIntInterface;
class SetupContainer;

// Result object of the PON extended meter GUI ("resultcontainer"): every result of MeasPonPlus
// that a view shows, as a ready text read from the process at each read (nothing is kept). A
// valid result gives its formatted value, an invalid or out-of-range one its status text ("N/A",
// "LOW", "HIGH"), a failed read the empty text.
class PONExtendedResultContainer : public ResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString apdTemp READ apdTemp NOTIFY apdTempChanged)
    Q_PROPERTY(QString dataGponOltType READ dataGponOltType NOTIFY dataGponOltTypeChanged)
    Q_PROPERTY(QString dataGponOltTypeEval READ dataGponOltTypeEval NOTIFY dataGponOltTypeEvalChanged)
    Q_PROPERTY(QString dataGponOnuActnType READ dataGponOnuActnType NOTIFY dataGponOnuActnTypeChanged)
    Q_PROPERTY(QString dataGponOnuStat READ dataGponOnuStat NOTIFY dataGponOnuStatChanged)
    Q_PROPERTY(QString dataGponOnuStatEval READ dataGponOnuStatEval NOTIFY dataGponOnuStatEvalChanged)
    Q_PROPERTY(QString dataGponOnuType READ dataGponOnuType NOTIFY dataGponOnuTypeChanged)
    Q_PROPERTY(QString dataGponOnuTypeEval READ dataGponOnuTypeEval NOTIFY dataGponOnuTypeEvalChanged)
    Q_PROPERTY(QString dataGponPcbdOdnClas READ dataGponPcbdOdnClas)
    Q_PROPERTY(QString dataGponPcbdOnuId READ dataGponPcbdOnuId NOTIFY dataGponPcbdOnuIdChanged)
    Q_PROPERTY(QString dataGponPcbdOnuSerNumb READ dataGponPcbdOnuSerNumb NOTIFY dataGponPcbdOnuSerNumbChanged)
    Q_PROPERTY(QString dataGponPcbdPonId READ dataGponPcbdPonId NOTIFY dataGponPcbdPonIdChanged)
    Q_PROPERTY(QString dataGponPcbdTol READ dataGponPcbdTol NOTIFY dataGponPcbdTolChanged)
    Q_PROPERTY(QString dataGponPcbdTolType READ dataGponPcbdTolType NOTIFY dataGponPcbdTolTypeChanged)
    Q_PROPERTY(QString dataGponSigLow READ dataGponSigLow NOTIFY dataGponSigLowChanged)
    Q_PROPERTY(QString ilWlen2 READ ilWlen2 NOTIFY ilWlen2Changed)
    Q_PROPERTY(QString ilEvalWlen2 READ ilEvalWlen2 NOTIFY ilEvalWlen2Changed)
    Q_PROPERTY(QString ilMrgnLowWlen2 READ ilMrgnLowWlen2 NOTIFY ilMrgnLowWlen2Changed)
    Q_PROPERTY(QString ilMrgnUppWlen2 READ ilMrgnUppWlen2 NOTIFY ilMrgnUppWlen2Changed)
    Q_PROPERTY(QString powDbmWlen1 READ powDbmWlen1 NOTIFY powDbmWlen1Changed)
    Q_PROPERTY(QString powDbmWlen2 READ powDbmWlen2 NOTIFY powDbmWlen2Changed)
    Q_PROPERTY(QString powDbmWlen3 READ powDbmWlen3 NOTIFY powDbmWlen3Changed)
    Q_PROPERTY(QString powEvalWlen1 READ powEvalWlen1 NOTIFY powEvalWlen1Changed)
    Q_PROPERTY(QString powEvalWlen2 READ powEvalWlen2 NOTIFY powEvalWlen2Changed)
    Q_PROPERTY(QString powEvalWlen3 READ powEvalWlen3 NOTIFY powEvalWlen3Changed)
    Q_PROPERTY(QString powMrgnLowWlen1 READ powMrgnLowWlen1 NOTIFY powMrgnLowWlen1Changed)
    Q_PROPERTY(QString powMrgnLowWlen2 READ powMrgnLowWlen2 NOTIFY powMrgnLowWlen2Changed)
    Q_PROPERTY(QString powMrgnLowWlen3 READ powMrgnLowWlen3 NOTIFY powMrgnLowWlen3Changed)
    Q_PROPERTY(QString powMrgnUppWlen1 READ powMrgnUppWlen1 NOTIFY powMrgnUppWlen1Changed)
    Q_PROPERTY(QString powMrgnUppWlen2 READ powMrgnUppWlen2 NOTIFY powMrgnUppWlen2Changed)
    Q_PROPERTY(QString powMrgnUppWlen3 READ powMrgnUppWlen3 NOTIFY powMrgnUppWlen3Changed)
    Q_PROPERTY(QString powThrsEval READ powThrsEval NOTIFY powThrsEvalChanged)
    Q_PROPERTY(QString resultFail READ resultFail CONSTANT)
    Q_PROPERTY(QString resultInvalid READ resultInvalid CONSTANT)
    Q_PROPERTY(QString resultOver READ resultOver CONSTANT)
    Q_PROPERTY(QString resultOverRange READ resultOverRange CONSTANT)
    Q_PROPERTY(QString resultPass READ resultPass CONSTANT)
    Q_PROPERTY(QString resultUnderRange READ resultUnderRange CONSTANT)

public:
    explicit PONExtendedResultContainer(SetupContainer *setup);
    ~PONExtendedResultContainer() override;

    QString apdTemp() const;
    QString dataGponOltType() const { return text(1); }
    QString dataGponOltTypeEval() const { return text(2); }
    QString dataGponOnuActnType() const { return text(3); }
    QString dataGponOnuStat() const { return text(4); }
    QString dataGponOnuStatEval() const { return text(5); }
    QString dataGponOnuType() const { return text(6); }
    QString dataGponOnuTypeEval() const { return text(7); }
    QString dataGponPcbdOdnClas() const { return text(8); }
    QString dataGponPcbdOnuId() const { return text(9); }
    QString dataGponPcbdOnuSerNumb() const;
    QString dataGponPcbdPonId() const;
    QString dataGponPcbdTol() const { return text(12); }
    QString dataGponPcbdTolType() const { return text(13); }
    QString dataGponSigLow() const { return text(14); }
    QString ilWlen2() const { return text(15); }
    QString ilEvalWlen2() const { return text(16); }
    QString ilMrgnLowWlen2() const { return text(17); }
    QString ilMrgnUppWlen2() const { return text(18); }
    QString powDbmWlen1() const { return text(19); }
    QString powDbmWlen2() const { return text(20); }
    QString powDbmWlen3() const { return text(21); }
    QString powEvalWlen1() const { return text(22); }
    QString powEvalWlen2() const { return text(23); }
    QString powEvalWlen3() const { return text(24); }
    QString powMrgnLowWlen1() const { return text(25); }
    QString powMrgnLowWlen2() const { return text(26); }
    QString powMrgnLowWlen3() const { return text(27); }
    QString powMrgnUppWlen1() const { return text(28); }
    QString powMrgnUppWlen2() const { return text(29); }
    QString powMrgnUppWlen3() const { return text(30); }
    QString powThrsEval() const { return text(31); }
    static QString resultFail() { return QStringLiteral("FAIL"); }
    static QString resultInvalid() { return QStringLiteral("N/A"); }
    static QString resultOver() { return QStringLiteral("OVER"); }
    static QString resultOverRange() { return QStringLiteral("HIGH"); }
    static QString resultPass() { return QStringLiteral("PASS"); }
    static QString resultUnderRange() { return QStringLiteral("LOW"); }

    Q_INVOKABLE bool isInvalid(const QString &string) const { return string == resultInvalid(); }

    // "N/A" for status 0, "LOW" for 2, "HIGH" for 3, the empty text for any other status.
    static QString resultStatusText(int status);
    static QString formatPonId(const QVariantList &values, const QString &format);
    static QString formatOnuSerialNumber(const QVariantList &values, const QString &format);

    QString processBoolResult(ResultBoolInterface *resultInterface, const QString &name) const;
    QString processEnumResult(ResultEnumInterface *resultInterface, const QString &name) const;
    QString processIntResult(ResultIntInterface *resultInterface, const QString &name,
                             IntValueFormatter *formatter = nullptr) const;
    QString processDoubleResult(ResultDoubleInterface *resultInterface, const QString &name,
                                DoubleValueFormatter *formatter) const;
    // Logs the read-error banner with the caller's name; the empty text.
    static QString reportDBusError(const QString &name);

signals:
    void apdTempChanged();
    void dataGponOltTypeChanged();
    void dataGponOltTypeEvalChanged();
    void dataGponOnuActnTypeChanged();
    void dataGponOnuStatChanged();
    void dataGponOnuStatEvalChanged();
    void dataGponOnuTypeChanged();
    void dataGponOnuTypeEvalChanged();
    void dataGponPcbdOnuIdChanged();
    void dataGponPcbdOnuSerNumbChanged();
    void dataGponPcbdPonIdChanged();
    void dataGponPcbdTolChanged();
    void dataGponPcbdTolTypeChanged();
    void dataGponSigLowChanged();
    void ilWlen2Changed();
    void ilEvalWlen2Changed();
    void ilMrgnLowWlen2Changed();
    void ilMrgnUppWlen2Changed();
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
    void powThrsEvalChanged();

private:
    enum class Kind { Apd, Enum, Int, Bool, Serial, PonId, D0_1p, D2_2, D2_2p };
    struct Binding
    {
        const char *path;
        Kind kind;
        const char *property;
    };
    static const Binding bindings[];

    template<typename T>
    T *proxy(int i) const { return static_cast<T *>(m_proxies.at(i)); }
    static QString name(const char *property);
    // The text of the result in row i of the binding table, by the row's kind.
    QString text(int i) const;
    // The PON-ID and serial-number reads: values, size and status of the array, then the
    // format setting of the setup container.
    QString byteArrayText(int i, const char *property, const char *formatProperty, bool ponId) const;

    QList<QObject *> m_proxies;
};

#endif
