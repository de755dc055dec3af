#ifndef SYSTEMSTANDIN_H
#define SYSTEMSTANDIN_H

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>
#include <QVariant>

// Test stand-in for the system process (service com.norv.wyx.app.system): serves the project,
// storage, reset and device-data objects that measurement processes read and write, sends the
// system's bus signals on request, listens to the signals every measurement process sends, and
// records every call and signal it gets.
//
// Objects (interface com.norv.wyx.MeasApplInterface):
//   text settings   /PROJ_NAME /LBL_PROJ /TEST_ID /DEV_DATA_INST_NUMB /DEV_DATA_DEV_HW_REV
//                   /DEV_DATA_HW_VER_NUMB /APP_ID_VSBL: getValue, getString, setValue(s) -> setupChanged(s)
//   enum setting    /DEV_TYPE: getValue -> i, getString, setValue(i)
//   text settings   /DEV_DATA_INST_NAME /DEV_DATA_SER_NUMB /DEV_DATA_CAL_DATE (as above, empty at start)
//   bool settings   /INST_STRT_CMPL /SW_UPDT: getValue -> b, getString, setValue(b) -> setupChanged(b); false
//   maps            /STOR_LNK_CNT /STOR_LNK_CNT_SYNC /RST_AVLB_APPS /APP_FW_UPD_MAP /WIN_ID_MAP
//                   /SHRD_RSC:
//                   getValue(s) -> v, setValue(s,v), removeItem(s), isKeyAvailable(s), getMap,
//                   getString ("key,value,..." in key order) -> setupChanged()
//   two-level maps  /PROJ_LIST /TEST_CFG_LIST_PROJ /CBL_SET_LISTS /LBL_LISTS /TEST_PRF_LIST
//                   /STOR_TEST_RSLT_INFO /STOR_TEST_RSLT_INFO_SYNC: getValue(s) -> a{sv},
//                   getValue(s,s) -> v, isKeyAvailable(s), getAllKeys(s), setValue(s,a{sv}),
//                   setValue(s,s,v), removeItem(s), removeItem(s,s) -> setupChanged() and (but for
//                   removeItem(s)) setupChangedPart
//   /MEAS_APPL_OBJ  getMeasApplicationStatus -> "Running"
// On "rstInstrument" it resets the applications on the bus as the system process does: each one
// is entered into /RST_AVLB_APPS (as not sharing hardware) and gets resetMeasApplication, the next
// one when the map has changed.
//   /STANDIN        calls() -> as, clearCalls(), emitSystemSignal(s), setQuiet(path, key, v)
//                   (sets a value without a change signal; key "" for text settings)
class SystemStandIn : public QDBusVirtualObject
{
    Q_OBJECT

public:
    explicit SystemStandIn(QObject *parent = nullptr);

    // Registers the service and the objects on the session bus.
    bool start();

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    QString introspect(const QString &path) const override;

private slots:
    void onProcessSignal(const QDBusMessage &message);

private:
    enum Kind { Text, Enum, Map, MapMap, Bool };
    struct Object
    {
        Kind kind = Text;
        QString text;
        int number = 0;
        QVariantMap map;
        QMap<QString, QVariantMap> mapMap;
    };

    QVariant handle(const QString &path, Object &object, const QString &member, const QVariantList &args,
                    bool *known);
    void emitSignal(const QString &path, const QString &member, const QVariantList &args = QVariantList());
    void record(const QString &line);
    void performInstrumentReset();
    void resetNextApplication();

    QMap<QString, Object> objects;
    QStringList calls;
    QStringList resetQueue;
};

#endif
