#include "cablemanagementmodel.h"
#include "cablemodel.h"
#include "dori1zeviewadapter.h"
#include "qmltypes.h"
#include "testconfigurationmodel.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

namespace {
// One property of the contract: its place among the class's own properties, name, type, whether it
// is written through a setter and which signal announces it ("" none, "constant" a constant one).
struct PropertyRow
{
    const char *className;
    int index;
    const char *name;
    const char *type;
    bool writable;
    const char *notify;
};

// One signal, slot or invokable: its place among the class's own methods (signals, then slots,
// then invokables), kind, signature, parameter names and result type.
struct MethodRow
{
    const char *className;
    int index;
    QMetaMethod::MethodType kind;
    const char *signature;
    const char *parameters;
    const char *result;
};

const QMetaObject *metaObjectOf(const QByteArray &name)
{
    if (name == "CableManagementModel")
        return &CableManagementModel::staticMetaObject;
    if (name == "CableModel")
        return &CableModel::staticMetaObject;
    if (name == "TestConfigurationModel")
        return &TestConfigurationModel::staticMetaObject;
    return &Dori1ZeViewAdapter::staticMetaObject;
}

const PropertyRow propertyRows[] = {
    {"CableManagementModel", 0, "fiberTypeFilter", "QString", true, "fiberTypeFilterChanged"},
    {"CableManagementModel", 1, "cableListModel", "ListModel", false, "cableListModelChanged"},
    {"CableManagementModel", 2, "cableManufacturerFilter", "QString", true, "cableManufacturerFilterChanged"},
    {"CableManagementModel", 3, "cableManufacturerList", "QStringList", false, "cableManufacturerListChanged"},
    {"CableManagementModel", 4, "cableManufacturerByFiberTypeList", "QStringList", false, "cableManufacturerByFiberTypeListChanged"},
    {"CableManagementModel", 5, "cableManufacturerByFiberTypeModel", "ListModel", false, "cableManufacturerByFiberTypeModelChanged"},
    {"CableManagementModel", 6, "cableNameByManufacturerList", "QStringList", false, "cableNameByManufacturerListChanged"},
    {"CableManagementModel", 7, "cableNameByManufacturerModel", "ListModel", false, "cableNameByManufacturerModelChanged"},
    {"CableManagementModel", 8, "cableNameByManufacturerAndFiberTypeList", "QStringList", false, "cableNameByManufacturerAndFiberTypeListChanged"},
    {"CableManagementModel", 9, "cableNameByManufacturerAndFiberTypeModel", "ListModel", false, "cableNameByManufacturerAndFiberTypeModelChanged"},
    {"CableManagementModel", 10, "selectedCableManufacturer", "QString", true, "selectedCableManufacturerChanged"},
    {"CableManagementModel", 11, "selectedCable", "CableModel*", false, "selectedCableChanged"},
    {"CableManagementModel", 12, "selectedCableName", "QString", true, "selectedCableNameChanged"},
    {"CableModel", 0, "fiberType", "QString", true, "fiberTypeChanged"},
    {"CableModel", 1, "manufacturer", "QString", true, "manufacturerChanged"},
    {"CableModel", 2, "name", "QString", true, "nameChanged"},
    {"CableModel", 3, "refractiveIndex", "QString", true, "refractiveIndexChanged"},
    {"TestConfigurationModel", 0, "cableLossWlen1", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 1, "cableLossWlen2", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 2, "cableManufacturer", "StringValue*", false, "constant"},
    {"TestConfigurationModel", 3, "cableName", "StringValue*", false, "constant"},
    {"TestConfigurationModel", 4, "connectorLoss", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 5, "connectorName", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 6, "connectorNumb", "IntegerValue*", false, "constant"},
    {"TestConfigurationModel", 7, "description", "StringValue*", false, "constant"},
    {"TestConfigurationModel", 8, "direction", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 9, "lengthLimit", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 10, "standard", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 11, "measType", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 12, "refMethod", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 13, "spliceLoss", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 14, "spliceNumb", "IntegerValue*", false, "constant"},
    {"TestConfigurationModel", 15, "userLossLimitWlen1", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 16, "userLossLimitWlen2", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 17, "refractionIndex", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 18, "isMultiModeTest", "bool", false, "isMultiModeTestChanged"},
    {"TestConfigurationModel", 19, "isSingleModeTest", "bool", false, "isSingleModeTestChanged"},
    {"TestConfigurationModel", 20, "isLocalLoopbackTest", "bool", false, "isLocalLoopbackTestChanged"},
    {"TestConfigurationModel", 21, "isLocalRemoteTest", "bool", false, "isLocalRemoteTestChanged"},
    {"Dori1ZeViewAdapter", 0, "activeTestConfiguration", "TestConfigurationModel*", false, "activeTestConfigurationChanged"},
    {"Dori1ZeViewAdapter", 1, "activeTestConfigurationName", "QString", true, "activeTestConfigurationNameChanged"},
    {"Dori1ZeViewAdapter", 2, "cableManagement", "CableManagementModel*", false, "cableManagementChanged"},
    {"Dori1ZeViewAdapter", 3, "canCommunicateWithPeer", "bool", false, "canCommunicateWithPeerChanged"},
    {"Dori1ZeViewAdapter", 4, "deviceType", "QString", true, "deviceTypeChanged"},
    {"Dori1ZeViewAdapter", 5, "enableTestButton", "bool", false, "enableTestButtonChanged"},
    {"Dori1ZeViewAdapter", 6, "hasConnectionToPeer", "bool", false, "hasConnectionToPeerChanged"},
    {"Dori1ZeViewAdapter", 7, "hasMultiModeOutput", "bool", false, "hasMultiModeOutputChanged"},
    {"Dori1ZeViewAdapter", 8, "hasPairingError", "bool", false, "hasPairingErrorChanged"},
    {"Dori1ZeViewAdapter", 9, "hasSingleModeOutput", "bool", false, "hasSingleModeOutputChanged"},
    {"Dori1ZeViewAdapter", 10, "hasTestError", "bool", false, "hasTestErrorChanged"},
    {"Dori1ZeViewAdapter", 11, "hasTestResults", "bool", false, "hasTestResultsChanged"},
    {"Dori1ZeViewAdapter", 12, "isNegativeLossDetected", "bool", false, "isNegativeLossDetectedChanged"},
    {"Dori1ZeViewAdapter", 13, "isReferencing", "bool", false, "isReferencingChanged"},
    {"Dori1ZeViewAdapter", 14, "isRemoteDisconnectSignalEnabled", "bool", false, "isRemoteDisconnectSignalEnabledChanged"},
    {"Dori1ZeViewAdapter", 15, "isRemoteUnitBusy", "bool", false, "isRemoteUnitBusyChanged"},
    {"Dori1ZeViewAdapter", 16, "isTesting", "bool", false, "isTestingChanged"},
    {"Dori1ZeViewAdapter", 17, "isTestReferenceInvalid", "bool", false, "isTestReferenceInvalidChanged"},
    {"Dori1ZeViewAdapter", 18, "isTestResultSaved", "bool", false, "isTestResultSavedChanged"},
    {"Dori1ZeViewAdapter", 19, "lengthUnit", "QString", true, "lengthUnitChanged"},
    {"Dori1ZeViewAdapter", 20, "lossLimitWlen1", "QString", false, "lossLimitWlen1Changed"},
    {"Dori1ZeViewAdapter", 21, "lossLimitWlen2", "QString", false, "lossLimitWlen2Changed"},
    {"Dori1ZeViewAdapter", 22, "pairingErrorCode", "QString", false, "pairingErrorCodeChanged"},
    {"Dori1ZeViewAdapter", 23, "remoteDisconnectSignal", "EnumValue*", false, "constant"},
    {"Dori1ZeViewAdapter", 24, "selectedTestConfiguration", "TestConfigurationModel*", false, "selectedTestConfigurationChanged"},
    {"Dori1ZeViewAdapter", 25, "selectedTestConfigurationName", "QString", true, "selectedTestConfigurationNameChanged"},
    {"Dori1ZeViewAdapter", 26, "soundEnabled", "bool", true, "soundEnabledChanged"},
    {"Dori1ZeViewAdapter", 27, "testConfigurationListModel", "ListModel", false, "testConfigurationListModelChanged"},
    {"Dori1ZeViewAdapter", 28, "testState", "QString", false, "testStateChanged"},
    {"Dori1ZeViewAdapter", 29, "hasConnectionWhileSwappingCables", "bool", false, "hasConnectionWhileSwappingCablesChanged"},
    {"Dori1ZeViewAdapter", 30, "wavelength1", "QString", false, "wavelength1Changed"},
    {"Dori1ZeViewAdapter", 31, "wavelength2", "QString", false, "wavelength2Changed"},
    {"Dori1ZeViewAdapter", 32, "lengthResult", "QVariantMap", false, ""},
    {"Dori1ZeViewAdapter", 33, "lossResultsWlen1", "QVariantMap", false, ""},
    {"Dori1ZeViewAdapter", 34, "lossResultsWlen2", "QVariantMap", false, ""},
    {"Dori1ZeViewAdapter", 35, "summaryTestResult", "QString", false, ""},
    {"Dori1ZeViewAdapter", 36, "worstLossResultWlen1", "QVariantMap", false, ""},
    {"Dori1ZeViewAdapter", 37, "worstLossResultWlen2", "QVariantMap", false, ""},
};

constexpr QMetaMethod::MethodType Signal = QMetaMethod::Signal;
constexpr QMetaMethod::MethodType Slot = QMetaMethod::Slot;
constexpr QMetaMethod::MethodType Invokable = QMetaMethod::Method;

const MethodRow methodRows[] = {
    {"CableManagementModel", 0, Signal, "fiberTypeFilterChanged()", "", "void"},
    {"CableManagementModel", 1, Signal, "cableManufacturerFilterChanged()", "", "void"},
    {"CableManagementModel", 2, Signal, "cableListModelChanged()", "", "void"},
    {"CableManagementModel", 3, Signal, "cableManufacturerListChanged()", "", "void"},
    {"CableManagementModel", 4, Signal, "cableManufacturerByFiberTypeListChanged()", "", "void"},
    {"CableManagementModel", 5, Signal, "cableManufacturerByFiberTypeModelChanged()", "", "void"},
    {"CableManagementModel", 6, Signal, "cableNameByManufacturerListChanged()", "", "void"},
    {"CableManagementModel", 7, Signal, "cableNameByManufacturerModelChanged()", "", "void"},
    {"CableManagementModel", 8, Signal, "cableNameByManufacturerAndFiberTypeListChanged()", "", "void"},
    {"CableManagementModel", 9, Signal, "cableNameByManufacturerAndFiberTypeModelChanged()", "", "void"},
    {"CableManagementModel", 10, Signal, "selectedCableManufacturerChanged()", "", "void"},
    {"CableManagementModel", 11, Signal, "selectedCableChanged()", "", "void"},
    {"CableManagementModel", 12, Signal, "selectedCableNameChanged()", "", "void"},
    {"CableManagementModel", 13, Slot, "onSetupCertNextCblListChanged()", "", "void"},
    {"CableModel", 0, Signal, "fiberTypeChanged()", "", "void"},
    {"CableModel", 1, Signal, "manufacturerChanged()", "", "void"},
    {"CableModel", 2, Signal, "nameChanged()", "", "void"},
    {"CableModel", 3, Signal, "refractiveIndexChanged()", "", "void"},
    {"CableModel", 4, Slot, "onSetupCertNextCblListChanged()", "", "void"},
    {"TestConfigurationModel", 0, Signal, "isMultiModeTestChanged()", "", "void"},
    {"TestConfigurationModel", 1, Signal, "isSingleModeTestChanged()", "", "void"},
    {"TestConfigurationModel", 2, Signal, "isLocalLoopbackTestChanged()", "", "void"},
    {"TestConfigurationModel", 3, Signal, "isLocalRemoteTestChanged()", "", "void"},
    {"TestConfigurationModel", 4, Slot, "onSetupCertNextTestStpListChangedPart(QString,QString,QVariant,bool)",
     "primaryKey,secondaryKey,newValue,deleted", "void"},
    {"TestConfigurationModel", 5, Invokable, "setTestConfigurationName(QString)", "name", "void"},
    {"Dori1ZeViewAdapter", 0, Signal, "activeTestConfigurationChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 1, Signal, "activeTestConfigurationNameChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 2, Signal, "cableManagementChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 3, Signal, "canCommunicateWithPeerChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 4, Signal, "deviceTypeChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 5, Signal, "enableTestButtonChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 6, Signal, "hasConnectionToPeerChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 7, Signal, "hasMultiModeOutputChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 8, Signal, "hasPairingErrorChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 9, Signal, "hasSingleModeOutputChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 10, Signal, "hasTestErrorChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 11, Signal, "hasTestResultsChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 12, Signal, "isNegativeLossDetectedChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 13, Signal, "isTestReferenceInvalidChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 14, Signal, "isReferencingChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 15, Signal, "isRemoteDisconnectSignalEnabledChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 16, Signal, "isRemoteUnitBusyChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 17, Signal, "isTestingChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 18, Signal, "isTestResultSavedChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 19, Signal, "lengthUnitChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 20, Signal, "lossLimitWlen1Changed()", "", "void"},
    {"Dori1ZeViewAdapter", 21, Signal, "lossLimitWlen2Changed()", "", "void"},
    {"Dori1ZeViewAdapter", 22, Signal, "pairingErrorCodeChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 23, Signal, "selectedTestConfigurationChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 24, Signal, "selectedTestConfigurationNameChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 25, Signal, "soundEnabledChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 26, Signal, "testConfigurationListModelChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 27, Signal, "testStateChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 28, Signal, "hasConnectionWhileSwappingCablesChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 29, Signal, "wavelength1Changed()", "", "void"},
    {"Dori1ZeViewAdapter", 30, Signal, "wavelength2Changed()", "", "void"},
    {"Dori1ZeViewAdapter", 31, Slot, "onLngtUnitChangedDelayTimerTriggered()", "", "void"},
    {"Dori1ZeViewAdapter", 32, Slot, "onSelectedTestConfigurationMeasTypeChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 33, Slot, "onSelectedTestConfigurationCableManufacturerChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 34, Slot, "onSelectedTestConfigurationNameChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 35, Slot, "onSetupCertNextAutoTestErrCodeChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 36, Slot, "onSetupCertNextAutoTestRsltAvlbChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 37, Slot, "onSetupCertNextAutoTestStatChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 38, Slot, "onSetupCertNextInstCnctChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 39, Slot, "onSetupCertNextInstCnctSwapChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 40, Slot, "onSetupCertNextInstSyncChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 41, Slot, "onSetupCertNextInstSyncErrChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 42, Slot, "onSetupCertNextInstSyncErrCodeChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 43, Slot, "onSetupCertNextLngtUnitChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 44, Slot, "onSetupCertNextRemCfgBusyChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 45, Slot, "onSetupCertNextSensAbsToRefBusyChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 46, Slot, "onSetupCertNextSourWlenChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 47, Slot, "onSetupCertNextTestStpListChangedPart(QString,QString,QVariant,bool)",
     "primaryKey,secondaryKey,newValue,deleted", "void"},
    {"Dori1ZeViewAdapter", 48, Slot, "onSetupCertNextTestStpNameChanged()", "", "void"},
    {"Dori1ZeViewAdapter", 49, Invokable, "addCable(QString,QString,QString)", "cableManufacturer,cableName,fiberType", "bool"},
    {"Dori1ZeViewAdapter", 50, Invokable, "cancelTest()", "", "void"},
    {"Dori1ZeViewAdapter", 51, Invokable, "copyCable(QString,QString,QString,QString)",
     "sourceCableManufacturer,sourceCableName,destinationCableManufacturer,destinationCableName", "bool"},
    {"Dori1ZeViewAdapter", 52, Invokable, "removeCable(QString,QString)", "cableManufacturer,cableName", "bool"},
    {"Dori1ZeViewAdapter", 53, Invokable, "addTestConfiguration(QString)", "name", "bool"},
    {"Dori1ZeViewAdapter", 54, Invokable, "copyTestConfiguration(QString,QString)", "sourceName,destinationName", "bool"},
    {"Dori1ZeViewAdapter", 55, Invokable, "removeTestConfiguration(QString)", "name", "bool"},
    {"Dori1ZeViewAdapter", 56, Invokable, "proceedTest()", "", "void"},
    {"Dori1ZeViewAdapter", 57, Invokable, "setTestReference()", "", "void"},
};

// The members each class declares itself, counted from its own offsets.
int ownProperties(const char *name)
{
    const QMetaObject *mo = metaObjectOf(name);
    return mo->propertyCount() - mo->propertyOffset();
}
int ownMethods(const char *name)
{
    const QMetaObject *mo = metaObjectOf(name);
    return mo->methodCount() - mo->methodOffset();
}
} // namespace

// The QML-facing contract of the Tier 1 GUI's classes: every property, signal, slot and invokable
// with its type, access, notify signal, signature, parameter names and declaration order (the
// order among the class's own members: Qt 5 keeps the relative order, not fixed indices), and the
// QML module with its uncreatable types.
class tst_CertNextMetaObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Dori1ZeViewAdapter::registerQmlTypes(); }
    void memberCounts_data();
    void memberCounts();
    void properties_data();
    void properties();
    void methods_data();
    void methods();
    void viewAdapterBase_comesFirst();
    void qmlTypes_areUncreatable_data();
    void qmlTypes_areUncreatable();
    void qml_readOnlyPropertiesRefuseWrites();
    void qml_membersOfTheOtherProgramAreAbsent();
};

void tst_CertNextMetaObjects::memberCounts_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("propertyCount");
    QTest::addColumn<int>("methodCount");
    QTest::newRow("CableManagementModel") << "CableManagementModel" << 13 << 14;
    QTest::newRow("CableModel") << "CableModel" << 4 << 5;
    QTest::newRow("TestConfigurationModel") << "TestConfigurationModel" << 22 << 6;
    // 31 signals, 18 slots, 9 invokables
    QTest::newRow("Dori1ZeViewAdapter") << "Dori1ZeViewAdapter" << 38 << 58;
}

void tst_CertNextMetaObjects::memberCounts()
{
    QFETCH(QString, className);
    QFETCH(int, propertyCount);
    QFETCH(int, methodCount);
    QCOMPARE(ownProperties(qPrintable(className)), propertyCount);
    QCOMPARE(ownMethods(qPrintable(className)), methodCount);
}

void tst_CertNextMetaObjects::properties_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(sizeof propertyRows / sizeof *propertyRows); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1::%2").arg(propertyRows[i].className, propertyRows[i].name))) << i;
}

void tst_CertNextMetaObjects::properties()
{
    QFETCH(int, row);
    const PropertyRow &want = propertyRows[row];
    const QMetaObject *mo = metaObjectOf(want.className);
    const QMetaProperty p = mo->property(mo->propertyOffset() + want.index);
    QCOMPARE(QByteArray(p.name()), QByteArray(want.name));
    QCOMPARE(QByteArray(p.typeName()), QByteArray(want.type));
    QVERIFY(p.isReadable() && p.isStored() && p.isScriptable() && p.isFinal());
    QCOMPARE(p.isWritable(), want.writable);
    const QByteArray notify(want.notify);
    QCOMPARE(p.isConstant(), notify == "constant");
    if (notify.isEmpty() || notify == "constant")
        QVERIFY(!p.hasNotifySignal());
    else
        QCOMPARE(QByteArray(p.notifySignal().name()), notify);
}

void tst_CertNextMetaObjects::methods_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(sizeof methodRows / sizeof *methodRows); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1::%2").arg(methodRows[i].className, methodRows[i].signature))) << i;
}

void tst_CertNextMetaObjects::methods()
{
    QFETCH(int, row);
    const MethodRow &want = methodRows[row];
    const QMetaObject *mo = metaObjectOf(want.className);
    const QMetaMethod m = mo->method(mo->methodOffset() + want.index);
    QCOMPARE(m.methodSignature(), QByteArray(want.signature));
    QCOMPARE(m.methodType(), want.kind);
    QCOMPARE(QByteArray(m.typeName()), QByteArray(want.result));
    QCOMPARE(m.parameterNames(), want.parameters[0] ? QByteArray(want.parameters).split(',') : QList<QByteArray>());
    // slots are not the views' business; invokables are public
    if (want.kind == Slot)
        QVERIFY(m.access() != QMetaMethod::Public);
    else
        QCOMPARE(m.access(), QMetaMethod::Public);
}

void tst_CertNextMetaObjects::viewAdapterBase_comesFirst()
{
    const QMetaObject *mo = &Dori1ZeViewAdapter::staticMetaObject;
    QCOMPARE(mo->superClass(), &ViewAdapter::staticMetaObject);
    // the base's members stay reachable under their names, before the adapter's own
    for (const char *name : {"activeProjectName", "guiPreferences", "storageMapDataModel", "canStoreTestResults"})
        QVERIFY2(mo->indexOfProperty(name) >= 0 && mo->indexOfProperty(name) < mo->propertyOffset(), name);
    QVERIFY(mo->indexOfMethod("store()") >= 0 && mo->indexOfMethod("store()") < mo->methodOffset());
    QVERIFY(mo->indexOfMethod("setGuiPreferences(QString,QString)") < mo->methodOffset());
    for (const QMetaObject *plain : {&CableManagementModel::staticMetaObject, &CableModel::staticMetaObject,
                                     &TestConfigurationModel::staticMetaObject})
        QCOMPARE(plain->superClass(), &QObject::staticMetaObject);
}

void tst_CertNextMetaObjects::qmlTypes_areUncreatable_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("CableModel") << "CableModel";
    QTest::newRow("CableManagementModel") << "CableManagementModel";
    QTest::newRow("TestConfigurationModel") << "TestConfigurationModel";
}

void tst_CertNextMetaObjects::qmlTypes_areUncreatable()
{
    QFETCH(QString, type);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick 2.15\nimport Quolm.Zel.CertNext 1.0\nItem { %1 {} }").arg(type).toUtf8(),
                      QUrl(QStringLiteral("qrc:/create.qml")));
    QVERIFY(component.isError());
    QVERIFY2(component.errorString().contains(type + QStringLiteral(" cannot be instantiated in QML.")),
             qPrintable(component.errorString()));
    // naming the type as a property type is allowed
    QQmlComponent naming(&engine);
    naming.setData(QStringLiteral("import QtQuick 2.15\nimport Quolm.Zel.CertNext 1.0\nItem { property %1 model: null }")
                       .arg(type)
                       .toUtf8(),
                   QUrl(QStringLiteral("qrc:/name.qml")));
    QScopedPointer<QObject> item(naming.create());
    QVERIFY2(item, qPrintable(naming.errorString()));
}

void tst_CertNextMetaObjects::qml_readOnlyPropertiesRefuseWrites()
{
    // a bare model (no list proxy: every read is empty) in a context property, written from QML
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Provided cableListInterface cannot be NULL!"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Provided cableListInterface cannot be NULL!"));
    CableManagementModel cables(nullptr);
    TestConfigurationModel configuration(nullptr);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nQtObject {\n"
                      "  property var cables\n  property var configuration\n"
                      "  function writeList() { cables.cableManufacturerList = [\"x\"] }\n"
                      "  function writeFlag() { configuration.isMultiModeTest = true }\n"
                      "  function writeValueObject() { configuration.measType = null }\n"
                      "  function writeManufacturer() { cables.selectedCableManufacturer = \"Acme\" }\n}",
                      QUrl(QStringLiteral("qrc:/write.qml")));
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    object->setProperty("cables", QVariant::fromValue<QObject *>(&cables));
    object->setProperty("configuration", QVariant::fromValue<QObject *>(&configuration));
    for (const char *write : {"writeList", "writeFlag", "writeValueObject"}) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("read-only property"));
        QMetaObject::invokeMethod(object.data(), write);
    }
    QCOMPARE(configuration.isMultiModeTest(), false);
    // written through its setter although the name breaks the rule of the others
    QMetaObject::invokeMethod(object.data(), "writeManufacturer");
    QCOMPARE(cables.selectedCableManufacturer(), QString("Acme"));
    QCOMPARE(cables.selectedCable()->refractiveIndex(), QString());
}

void tst_CertNextMetaObjects::qml_membersOfTheOtherProgramAreAbsent()
{
    const QMetaObject *adapter = &Dori1ZeViewAdapter::staticMetaObject;
    for (const char *name : {"trcLength", "isTestReferenceOld"})
        QCOMPARE(adapter->indexOfProperty(name), -1);
    QCOMPARE(adapter->indexOfMethod("storageMapDataModelItem(int)"), -1);
    QCOMPARE(TestConfigurationModel::staticMetaObject.indexOfProperty("referenceConnectorGrade"), -1);
}

QTEST_MAIN(tst_CertNextMetaObjects)
#include "tst_certnextmetaobjects.moc"
