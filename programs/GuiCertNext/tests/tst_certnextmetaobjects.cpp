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
#include <QRegularExpression>
#include <QTest>

// One table for both Tier 1 GUIs: this source is built for GuiCertNext and, with TIER1_REVO1, for
// GuiCert. Each row gives a member's place in GuiCert and in GuiCertNext (-1: not in that program);
// slot names are GuiCert's ("onSetupCert..."), GuiCertNext's begin "onSetupCertNext...". The class
// "ViewAdapter" is the program's adapter (Revo1ViewAdapter or Dori1ZeViewAdapter).
namespace {
#ifdef TIER1_REVO1
constexpr bool firstGeneration = true;
#else
constexpr bool firstGeneration = false;
#endif

// One property of the contract: its place among the class's own properties, name, type, whether it
// is written through a setter and which signal announces it ("" none, "constant" a constant one).
struct PropertyRow
{
    const char *className;
    int certIndex;
    int nextIndex;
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
    int certIndex;
    int nextIndex;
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
    return &Tier1ViewAdapter::staticMetaObject;
}

int indexIn(int certIndex, int nextIndex) { return firstGeneration ? certIndex : nextIndex; }

// A slot's signature in this program.
QByteArray programSignature(const char *signature)
{
    QByteArray s(signature);
    if (!firstGeneration)
        s.replace("onSetupCert", "onSetupCertNext");
    return s;
}

const PropertyRow propertyRows[] = {
    {"CableManagementModel", 0, 0, "fiberTypeFilter", "QString", true, "fiberTypeFilterChanged"},
    {"CableManagementModel", 1, 1, "cableListModel", "ListModel", false, "cableListModelChanged"},
    {"CableManagementModel", 2, 2, "cableManufacturerFilter", "QString", true, "cableManufacturerFilterChanged"},
    {"CableManagementModel", 3, 3, "cableManufacturerList", "QStringList", false, "cableManufacturerListChanged"},
    {"CableManagementModel", 4, 4, "cableManufacturerByFiberTypeList", "QStringList", false, "cableManufacturerByFiberTypeListChanged"},
    {"CableManagementModel", 5, 5, "cableManufacturerByFiberTypeModel", "ListModel", false, "cableManufacturerByFiberTypeModelChanged"},
    {"CableManagementModel", 6, 6, "cableNameByManufacturerList", "QStringList", false, "cableNameByManufacturerListChanged"},
    {"CableManagementModel", 7, 7, "cableNameByManufacturerModel", "ListModel", false, "cableNameByManufacturerModelChanged"},
    {"CableManagementModel", 8, 8, "cableNameByManufacturerAndFiberTypeList", "QStringList", false, "cableNameByManufacturerAndFiberTypeListChanged"},
    {"CableManagementModel", 9, 9, "cableNameByManufacturerAndFiberTypeModel", "ListModel", false, "cableNameByManufacturerAndFiberTypeModelChanged"},
    {"CableManagementModel", 10, 10, "selectedCableManufacturer", "QString", true, "selectedCableManufacturerChanged"},
    {"CableManagementModel", 11, 11, "selectedCable", "CableModel*", false, "selectedCableChanged"},
    {"CableManagementModel", 12, 12, "selectedCableName", "QString", true, "selectedCableNameChanged"},
    {"CableModel", 0, 0, "fiberType", "QString", true, "fiberTypeChanged"},
    {"CableModel", 1, 1, "manufacturer", "QString", true, "manufacturerChanged"},
    {"CableModel", 2, 2, "name", "QString", true, "nameChanged"},
    {"CableModel", 3, 3, "refractiveIndex", "QString", true, "refractiveIndexChanged"},
    {"TestConfigurationModel", 0, 0, "cableLossWlen1", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 1, 1, "cableLossWlen2", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 2, 2, "cableManufacturer", "StringValue*", false, "constant"},
    {"TestConfigurationModel", 3, 3, "cableName", "StringValue*", false, "constant"},
    {"TestConfigurationModel", 4, 4, "connectorLoss", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 5, 5, "connectorName", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 6, 6, "connectorNumb", "IntegerValue*", false, "constant"},
    {"TestConfigurationModel", 7, 7, "description", "StringValue*", false, "constant"},
    {"TestConfigurationModel", 8, 8, "direction", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 9, 9, "lengthLimit", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 10, 10, "standard", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 11, -1, "referenceConnectorGrade", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 12, 11, "measType", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 13, 12, "refMethod", "EnumValue*", false, "constant"},
    {"TestConfigurationModel", 14, 13, "spliceLoss", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 15, 14, "spliceNumb", "IntegerValue*", false, "constant"},
    {"TestConfigurationModel", 16, 15, "userLossLimitWlen1", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 17, 16, "userLossLimitWlen2", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 18, 17, "refractionIndex", "DoubleValue*", false, "constant"},
    {"TestConfigurationModel", 19, 18, "isMultiModeTest", "bool", false, "isMultiModeTestChanged"},
    {"TestConfigurationModel", 20, 19, "isSingleModeTest", "bool", false, "isSingleModeTestChanged"},
    {"TestConfigurationModel", 21, 20, "isLocalLoopbackTest", "bool", false, "isLocalLoopbackTestChanged"},
    {"TestConfigurationModel", 22, 21, "isLocalRemoteTest", "bool", false, "isLocalRemoteTestChanged"},
    {"ViewAdapter", 0, 0, "activeTestConfiguration", "TestConfigurationModel*", false, "activeTestConfigurationChanged"},
    {"ViewAdapter", 1, 1, "activeTestConfigurationName", "QString", true, "activeTestConfigurationNameChanged"},
    {"ViewAdapter", 2, 2, "cableManagement", "CableManagementModel*", false, "cableManagementChanged"},
    {"ViewAdapter", 3, 3, "canCommunicateWithPeer", "bool", false, "canCommunicateWithPeerChanged"},
    {"ViewAdapter", 4, 4, "deviceType", "QString", true, "deviceTypeChanged"},
    {"ViewAdapter", 5, 5, "enableTestButton", "bool", false, "enableTestButtonChanged"},
    {"ViewAdapter", 6, 6, "hasConnectionToPeer", "bool", false, "hasConnectionToPeerChanged"},
    {"ViewAdapter", 7, 7, "hasMultiModeOutput", "bool", false, "hasMultiModeOutputChanged"},
    {"ViewAdapter", 8, 8, "hasPairingError", "bool", false, "hasPairingErrorChanged"},
    {"ViewAdapter", 9, 9, "hasSingleModeOutput", "bool", false, "hasSingleModeOutputChanged"},
    {"ViewAdapter", 10, 10, "hasTestError", "bool", false, "hasTestErrorChanged"},
    {"ViewAdapter", 11, 11, "hasTestResults", "bool", false, "hasTestResultsChanged"},
    {"ViewAdapter", 12, 12, "isNegativeLossDetected", "bool", false, "isNegativeLossDetectedChanged"},
    {"ViewAdapter", 13, 13, "isReferencing", "bool", false, "isReferencingChanged"},
    {"ViewAdapter", 14, 14, "isRemoteDisconnectSignalEnabled", "bool", false, "isRemoteDisconnectSignalEnabledChanged"},
    {"ViewAdapter", 15, 15, "isRemoteUnitBusy", "bool", false, "isRemoteUnitBusyChanged"},
    {"ViewAdapter", 16, 16, "isTesting", "bool", false, "isTestingChanged"},
    {"ViewAdapter", 17, 17, "isTestReferenceInvalid", "bool", false, "isTestReferenceInvalidChanged"},
    {"ViewAdapter", 18, -1, "isTestReferenceOld", "bool", false, "isTestReferenceOldChanged"},
    {"ViewAdapter", 19, 18, "isTestResultSaved", "bool", false, "isTestResultSavedChanged"},
    {"ViewAdapter", 20, 19, "lengthUnit", "QString", true, "lengthUnitChanged"},
    {"ViewAdapter", 21, 20, "lossLimitWlen1", "QString", false, "lossLimitWlen1Changed"},
    {"ViewAdapter", 22, 21, "lossLimitWlen2", "QString", false, "lossLimitWlen2Changed"},
    {"ViewAdapter", 23, 22, "pairingErrorCode", "QString", false, "pairingErrorCodeChanged"},
    {"ViewAdapter", 24, 23, "remoteDisconnectSignal", "EnumValue*", false, "constant"},
    {"ViewAdapter", 25, 24, "selectedTestConfiguration", "TestConfigurationModel*", false, "selectedTestConfigurationChanged"},
    {"ViewAdapter", 26, 25, "selectedTestConfigurationName", "QString", true, "selectedTestConfigurationNameChanged"},
    {"ViewAdapter", 27, 26, "soundEnabled", "bool", true, "soundEnabledChanged"},
    {"ViewAdapter", 28, 27, "testConfigurationListModel", "ListModel", false, "testConfigurationListModelChanged"},
    {"ViewAdapter", 29, 28, "testState", "QString", false, "testStateChanged"},
    {"ViewAdapter", 30, 29, "hasConnectionWhileSwappingCables", "bool", false, "hasConnectionWhileSwappingCablesChanged"},
    {"ViewAdapter", 31, 30, "wavelength1", "QString", false, "wavelength1Changed"},
    {"ViewAdapter", 32, 31, "wavelength2", "QString", false, "wavelength2Changed"},
    {"ViewAdapter", 33, -1, "trcLength", "double", true, "trcLengthChanged"},
    {"ViewAdapter", 34, 32, "lengthResult", "QVariantMap", false, ""},
    {"ViewAdapter", 35, 33, "lossResultsWlen1", "QVariantMap", false, ""},
    {"ViewAdapter", 36, 34, "lossResultsWlen2", "QVariantMap", false, ""},
    {"ViewAdapter", 37, 35, "summaryTestResult", "QString", false, ""},
    {"ViewAdapter", 38, 36, "worstLossResultWlen1", "QVariantMap", false, ""},
    {"ViewAdapter", 39, 37, "worstLossResultWlen2", "QVariantMap", false, ""},
};

constexpr QMetaMethod::MethodType Signal = QMetaMethod::Signal;
constexpr QMetaMethod::MethodType Slot = QMetaMethod::Slot;
constexpr QMetaMethod::MethodType Invokable = QMetaMethod::Method;

const MethodRow methodRows[] = {
    {"CableManagementModel", 0, 0, Signal, "fiberTypeFilterChanged()", "", "void"},
    {"CableManagementModel", 1, 1, Signal, "cableManufacturerFilterChanged()", "", "void"},
    {"CableManagementModel", 2, 2, Signal, "cableListModelChanged()", "", "void"},
    {"CableManagementModel", 3, 3, Signal, "cableManufacturerListChanged()", "", "void"},
    {"CableManagementModel", 4, 4, Signal, "cableManufacturerByFiberTypeListChanged()", "", "void"},
    {"CableManagementModel", 5, 5, Signal, "cableManufacturerByFiberTypeModelChanged()", "", "void"},
    {"CableManagementModel", 6, 6, Signal, "cableNameByManufacturerListChanged()", "", "void"},
    {"CableManagementModel", 7, 7, Signal, "cableNameByManufacturerModelChanged()", "", "void"},
    {"CableManagementModel", 8, 8, Signal, "cableNameByManufacturerAndFiberTypeListChanged()", "", "void"},
    {"CableManagementModel", 9, 9, Signal, "cableNameByManufacturerAndFiberTypeModelChanged()", "", "void"},
    {"CableManagementModel", 10, 10, Signal, "selectedCableManufacturerChanged()", "", "void"},
    {"CableManagementModel", 11, 11, Signal, "selectedCableChanged()", "", "void"},
    {"CableManagementModel", 12, 12, Signal, "selectedCableNameChanged()", "", "void"},
    {"CableManagementModel", 13, 13, Slot, "onSetupCertCblListChanged()", "", "void"},
    {"CableModel", 0, 0, Signal, "fiberTypeChanged()", "", "void"},
    {"CableModel", 1, 1, Signal, "manufacturerChanged()", "", "void"},
    {"CableModel", 2, 2, Signal, "nameChanged()", "", "void"},
    {"CableModel", 3, 3, Signal, "refractiveIndexChanged()", "", "void"},
    {"CableModel", 4, 4, Slot, "onSetupCertCblListChanged()", "", "void"},
    {"TestConfigurationModel", 0, 0, Signal, "isMultiModeTestChanged()", "", "void"},
    {"TestConfigurationModel", 1, 1, Signal, "isSingleModeTestChanged()", "", "void"},
    {"TestConfigurationModel", 2, 2, Signal, "isLocalLoopbackTestChanged()", "", "void"},
    {"TestConfigurationModel", 3, 3, Signal, "isLocalRemoteTestChanged()", "", "void"},
    {"TestConfigurationModel", 4, 4, Slot, "onSetupCertTestStpListChangedPart(QString,QString,QVariant,bool)",
     "primaryKey,secondaryKey,newValue,deleted", "void"},
    {"TestConfigurationModel", 5, 5, Invokable, "setTestConfigurationName(QString)", "name", "void"},
    {"ViewAdapter", 0, 0, Signal, "activeTestConfigurationChanged()", "", "void"},
    {"ViewAdapter", 1, 1, Signal, "activeTestConfigurationNameChanged()", "", "void"},
    {"ViewAdapter", 2, 2, Signal, "cableManagementChanged()", "", "void"},
    {"ViewAdapter", 3, 3, Signal, "canCommunicateWithPeerChanged()", "", "void"},
    {"ViewAdapter", 4, 4, Signal, "deviceTypeChanged()", "", "void"},
    {"ViewAdapter", 5, 5, Signal, "enableTestButtonChanged()", "", "void"},
    {"ViewAdapter", 6, 6, Signal, "hasConnectionToPeerChanged()", "", "void"},
    {"ViewAdapter", 7, 7, Signal, "hasMultiModeOutputChanged()", "", "void"},
    {"ViewAdapter", 8, 8, Signal, "hasPairingErrorChanged()", "", "void"},
    {"ViewAdapter", 9, 9, Signal, "hasSingleModeOutputChanged()", "", "void"},
    {"ViewAdapter", 10, 10, Signal, "hasTestErrorChanged()", "", "void"},
    {"ViewAdapter", 11, 11, Signal, "hasTestResultsChanged()", "", "void"},
    {"ViewAdapter", 12, 12, Signal, "isNegativeLossDetectedChanged()", "", "void"},
    {"ViewAdapter", 13, 13, Signal, "isTestReferenceInvalidChanged()", "", "void"},
    {"ViewAdapter", 14, -1, Signal, "isTestReferenceOldChanged()", "", "void"},
    {"ViewAdapter", 15, 14, Signal, "isReferencingChanged()", "", "void"},
    {"ViewAdapter", 16, 15, Signal, "isRemoteDisconnectSignalEnabledChanged()", "", "void"},
    {"ViewAdapter", 17, 16, Signal, "isRemoteUnitBusyChanged()", "", "void"},
    {"ViewAdapter", 18, 17, Signal, "isTestingChanged()", "", "void"},
    {"ViewAdapter", 19, 18, Signal, "isTestResultSavedChanged()", "", "void"},
    {"ViewAdapter", 20, 19, Signal, "lengthUnitChanged()", "", "void"},
    {"ViewAdapter", 21, 20, Signal, "lossLimitWlen1Changed()", "", "void"},
    {"ViewAdapter", 22, 21, Signal, "lossLimitWlen2Changed()", "", "void"},
    {"ViewAdapter", 23, 22, Signal, "pairingErrorCodeChanged()", "", "void"},
    {"ViewAdapter", 24, 23, Signal, "selectedTestConfigurationChanged()", "", "void"},
    {"ViewAdapter", 25, 24, Signal, "selectedTestConfigurationNameChanged()", "", "void"},
    {"ViewAdapter", 26, 25, Signal, "soundEnabledChanged()", "", "void"},
    {"ViewAdapter", 27, 26, Signal, "testConfigurationListModelChanged()", "", "void"},
    {"ViewAdapter", 28, 27, Signal, "testStateChanged()", "", "void"},
    {"ViewAdapter", 29, 28, Signal, "hasConnectionWhileSwappingCablesChanged()", "", "void"},
    {"ViewAdapter", 30, 29, Signal, "wavelength1Changed()", "", "void"},
    {"ViewAdapter", 31, 30, Signal, "wavelength2Changed()", "", "void"},
    {"ViewAdapter", 32, -1, Signal, "trcLengthChanged()", "", "void"},
    {"ViewAdapter", 33, 31, Slot, "onLngtUnitChangedDelayTimerTriggered()", "", "void"},
    {"ViewAdapter", 34, 32, Slot, "onSelectedTestConfigurationMeasTypeChanged()", "", "void"},
    {"ViewAdapter", 35, 33, Slot, "onSelectedTestConfigurationCableManufacturerChanged()", "", "void"},
    {"ViewAdapter", 36, 34, Slot, "onSelectedTestConfigurationNameChanged()", "", "void"},
    {"ViewAdapter", 37, 35, Slot, "onSetupCertAutoTestErrCodeChanged()", "", "void"},
    {"ViewAdapter", 38, 36, Slot, "onSetupCertAutoTestRsltAvlbChanged()", "", "void"},
    {"ViewAdapter", 39, 37, Slot, "onSetupCertAutoTestStatChanged()", "", "void"},
    {"ViewAdapter", 40, 38, Slot, "onSetupCertInstCnctChanged()", "", "void"},
    {"ViewAdapter", 41, 39, Slot, "onSetupCertInstCnctSwapChanged()", "", "void"},
    {"ViewAdapter", 42, 40, Slot, "onSetupCertInstSyncChanged()", "", "void"},
    {"ViewAdapter", 43, 41, Slot, "onSetupCertInstSyncErrChanged()", "", "void"},
    {"ViewAdapter", 44, 42, Slot, "onSetupCertInstSyncErrCodeChanged()", "", "void"},
    {"ViewAdapter", 45, 43, Slot, "onSetupCertLngtUnitChanged()", "", "void"},
    {"ViewAdapter", 46, 44, Slot, "onSetupCertRemCfgBusyChanged()", "", "void"},
    {"ViewAdapter", 47, 45, Slot, "onSetupCertSensAbsToRefBusyChanged()", "", "void"},
    {"ViewAdapter", 48, 46, Slot, "onSetupCertSourWlenChanged()", "", "void"},
    {"ViewAdapter", 49, 47, Slot, "onSetupCertTestStpListChangedPart(QString,QString,QVariant,bool)",
     "primaryKey,secondaryKey,newValue,deleted", "void"},
    {"ViewAdapter", 50, 48, Slot, "onSetupCertTestStpNameChanged()", "", "void"},
    {"ViewAdapter", 51, 49, Invokable, "addCable(QString,QString,QString)", "cableManufacturer,cableName,fiberType", "bool"},
    {"ViewAdapter", 52, 50, Invokable, "cancelTest()", "", "void"},
    {"ViewAdapter", 53, 51, Invokable, "copyCable(QString,QString,QString,QString)",
     "sourceCableManufacturer,sourceCableName,destinationCableManufacturer,destinationCableName", "bool"},
    {"ViewAdapter", 54, 52, Invokable, "removeCable(QString,QString)", "cableManufacturer,cableName", "bool"},
    {"ViewAdapter", 55, 53, Invokable, "addTestConfiguration(QString)", "name", "bool"},
    {"ViewAdapter", 56, 54, Invokable, "copyTestConfiguration(QString,QString)", "sourceName,destinationName", "bool"},
    {"ViewAdapter", 57, 55, Invokable, "removeTestConfiguration(QString)", "name", "bool"},
    {"ViewAdapter", 58, 56, Invokable, "proceedTest()", "", "void"},
    {"ViewAdapter", 59, 57, Invokable, "setTestReference()", "", "void"},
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
    void initTestCase() { Tier1ViewAdapter::registerQmlTypes(); }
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
    QTest::newRow("TestConfigurationModel") << "TestConfigurationModel" << (firstGeneration ? 23 : 22) << 6;
    // GuiCert: 33 signals, 18 slots, 10 invokables; GuiCertNext: 31, 18, 9
    QTest::newRow("ViewAdapter") << "ViewAdapter" << (firstGeneration ? 40 : 38) << (firstGeneration ? 61 : 58);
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
        if (indexIn(propertyRows[i].certIndex, propertyRows[i].nextIndex) >= 0)
            QTest::newRow(qPrintable(QStringLiteral("%1::%2").arg(propertyRows[i].className, propertyRows[i].name))) << i;
}

void tst_CertNextMetaObjects::properties()
{
    QFETCH(int, row);
    const PropertyRow &want = propertyRows[row];
    const QMetaObject *mo = metaObjectOf(want.className);
    const QMetaProperty p = mo->property(mo->propertyOffset() + indexIn(want.certIndex, want.nextIndex));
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
        if (indexIn(methodRows[i].certIndex, methodRows[i].nextIndex) >= 0)
            QTest::newRow(qPrintable(QStringLiteral("%1::%2").arg(methodRows[i].className, methodRows[i].signature))) << i;
}

void tst_CertNextMetaObjects::methods()
{
    QFETCH(int, row);
    const MethodRow &want = methodRows[row];
    const QMetaObject *mo = metaObjectOf(want.className);
    const QMetaMethod m = mo->method(mo->methodOffset() + indexIn(want.certIndex, want.nextIndex));
    QCOMPARE(m.methodSignature(), programSignature(want.signature));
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
    const QMetaObject *mo = &Tier1ViewAdapter::staticMetaObject;
    QCOMPARE(QByteArray(mo->className()), QByteArray(firstGeneration ? "Revo1ViewAdapter" : "Dori1ZeViewAdapter"));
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
    component.setData(QStringLiteral("import QtQuick 2.15\nimport %1 1.0\nItem { %2 {} }").arg(TIER1_QML_MODULE, type).toUtf8(),
                      QUrl(QStringLiteral("qrc:/create.qml")));
    QVERIFY(component.isError());
    QVERIFY2(component.errorString().contains(type + QStringLiteral(" cannot be instantiated in QML.")),
             qPrintable(component.errorString()));
    // naming the type as a property type is allowed
    QQmlComponent naming(&engine);
    naming.setData(QStringLiteral("import QtQuick 2.15\nimport %1 1.0\nItem { property %2 model: null }")
                       .arg(TIER1_QML_MODULE, type)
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
    // GuiCert's own members, absent from GuiCertNext
    const QMetaObject *adapter = &Tier1ViewAdapter::staticMetaObject;
    for (const char *name : {"trcLength", "isTestReferenceOld"})
        QCOMPARE(adapter->indexOfProperty(name) >= 0, firstGeneration);
    QCOMPARE(adapter->indexOfMethod("storageMapDataModelItem(int)") >= 0, firstGeneration);
    QCOMPARE(TestConfigurationModel::staticMetaObject.indexOfProperty("referenceConnectorGrade") >= 0, firstGeneration);
}

QTEST_MAIN(tst_CertNextMetaObjects)
#include "tst_certnextmetaobjects.moc"
