#ifndef MEASFIBERCOMAPP_H
#define MEASFIBERCOMAPP_H

#include "instrlinks_export.h"
#include "measapp.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

class QStateMachine;
class QTimer;
class SetupBoolMeasStat;
class SetupEnum;

// Base of the measurement processes that test a fiber link together with a partner unit at its
// far end. Adds to MeasApp the state machine the subclass fills (with a query of the active
// state's name), the unit's role /DEV_TYPE mirrored into the system process, the status flags
// /INST_SYNC, /AUTO_TEST_RSLT_SVD and /AUTO_TEST_RSLT_AVLB, the synchronisation of the system
// process's project data, counts and test-result information with the partner, and the longer
// partner-message timeout while large messages travel ("TMO_ENH").
//
// The subclass owns the fiber link: sendFiberComMessage() sends one frame, and the slot
// evaluateFiberComMessage() handles what fiberComMsgAvlb() announced, handing the
// synchronisation messages to the import operations here.
class INSTRLINKS_EXPORT MeasFiberComApp : public MeasApp, protected QDBusContext
{
    Q_OBJECT

public:
    // Timeout of the partner messages while a long message travels, and when the extension is
    // taken back (before it ends); the normal timeouts by state.
    static const int EnhancedTimeoutMs = 12000;
    static const int EnhancedResetMs = 11800;
    static const int MeasurementTimeoutMs = 12611;
    static const int ResultTransferTimeoutMs = 2000;
    static const int IdleTimeoutMs = 1619;

    explicit MeasFiberComApp(QString appId);
    ~MeasFiberComApp() override;

    void initApp() override;
    void createSetupComponents() override;

    virtual void sendFiberComMessage(QString msgId, QString payload) = 0;
    virtual void enhanceTimeout();

    // --- message builders (payload texts)
    QString exportProjectMessage();
    QString exportCableSetMessage();
    QString exportDataCountMessage();
    QString exportTestResultInfoMessage(bool ownInfo);
    QString exportTestResultInfoPartMessage(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);

    // --- importers of received payloads
    void importProjectMessage(QString payload);
    void importCableSetMessage(QString payload);
    void importDataCountMessage(QString payload);
    void importTestResultInfoMessage(QString json);
    void importTestResultInfoPartMessage(QString payload);

    // The reactions to the synchronisation messages that every Tier 1 process's dispatcher
    // shares ("TMO_ENH", "PROJECT", "CBL_SET", "DATA_COUNT", "TEST_RSLT_INFO",
    // "TEST_RSLT_INFO_PART", and with `checksumExchange` "TEST_RSLT_INFO_MD5_SUM" and
    // "TEST_RSLT_INFO_REQ"); false for any other id, which the caller handles.
    bool importSyncMessage(const QString &msgId, const QString &payload, bool checksumExchange);

    // --- codec
    QString compressMessage(const QString &text);
    QString uncompressMessage(const QString &text);

    // JSON text of a map as it travels over the link: a frame may not hold '<' or '>', so they
    // are written as the JSON escapes \u003c and \u003e, which every JSON reader turns back.
    static QString linkJson(const QVariantMap &map);
    // The JSON text of the plain acknowledgement {"Command": "MSG_ACK"} (the answer to every
    // idle message that carries no request), made once.
    static const QString &plainAckJson();
    // Whether a JSON text's "Command" is "MSG_ACK"; the plain acknowledgement is known without
    // reading it again.
    static bool isPlainAck(const QString &json);
    // Longest uncompressed text a "TEST_RSLT_INFO" message may claim.
    static const int MaxUncompressedChars = 16 * 1024 * 1024;

signals:
    void fiberComMsgAvlb();

public slots:
    // The object name of the active state ("Stopped" while the machine does not run).
    QString getStateMachineStatus();
    void setSystemDeviceType(int value, QString text);
    QString calculateMd5Sum(QString text);
    void syncProject();
    void syncCableSet();
    void syncDataCount();
    void syncTestResultInfoPart(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    void syncTestResultInfo();
    void syncTestResultInfoMd5Sum();
    void syncAutoTestRsltSaved();
    void testRsltInfoChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    virtual void evaluateFiberComMessage() = 0;
    virtual void resetExtendedIdleTimeout();

protected:
    // A store that the partner unit makes for this one (its request `request`, such as "SAVE"):
    // the command that asked for it is answered once the partner has said whether it took it
    // (answerPartnerStore), when the link is lost, or after `timeoutMs` without a word: "" only
    // for a store the partner took, else the command error. Called from a command handler:
    // over the bus the call's answer waits (the handler's `reply` is not used); otherwise the
    // handler waits here and `reply` is the answer. False, with the command error in `reply`,
    // while another store waits for its answer.
    bool awaitPartnerStore(const QString &request, int timeoutMs, QString &reply);
    // The partner's word on `request`; nothing when no store of that request waits.
    void answerPartnerStore(const QString &request, bool taken);
    // The store waiting for the partner's word, empty when none.
    QString awaitedPartnerStore() const { return m_awaitedStore; }
    // Called as a store's wait ends, before its command is answered: a subclass withdraws a
    // request it has not sent yet of a store that was not made.
    virtual void partnerStoreEnded(const QString &request, bool taken);
    static const int PartnerStoreTimeoutMs = 15000;

    // Whether the sync slots may send now; `measIdleSuffices` for the test-result information.
    bool syncAllowed(bool measIdleSuffices = false);
    // The value of a system map entry, invalid when the key is absent.
    static QVariant mapValue(const QVariant &value);

    QStateMachine *m_stateMachine;
    SetupEnum *m_devTypeSetup = nullptr;
    SetupBoolMeasStat *m_instSyncSetup = nullptr;
    SetupBoolMeasStat *m_autoTestRsltSvdSetup = nullptr;
    SetupBoolMeasStat *m_autoTestRsltAvlbSetup = nullptr;
    qint32 m_ignoreProjectChange = 0;
    qint32 m_ignoreCableSetChange = 0;
    bool m_enhIdleTmoActive = false;
    qint32 m_enhIdleTmoTimeCounter = 0;
    QTimer *m_qsmTimeoutTimer = nullptr;

private:
    void finishPartnerStore(bool taken);

    QString m_awaitedStore;
    QDBusMessage m_awaitedStoreCall;
    bool m_awaitedStoreOverBus = false;
    bool m_awaitedStoreDone = false;
    bool m_awaitedStoreTaken = false;
    QTimer *m_awaitedStoreTimer = nullptr;
};

#endif
