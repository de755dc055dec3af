#include "lobbymodels.h"

#include "jsonformatter.h"
#include "mapdatamodelitem.h"
#include "modelitem.h"
#include "remotecommandinterface.h"
#include "setupmapmapiteminterface.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QQmlPropertyMap>
#include <QtMath>

namespace LobbyModels {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HomeScreenViewAdapter", text);
}

QStringList keysOf(SetupMapMapItemInterface *map)
{
    if (!map)
        return {};
    const QDBusReply<QStringList> reply = map->getAllKeys();
    return reply.isValid() ? reply.value() : QStringList();
}

ModelItem *selectionItem(const QString &iconText, const QString &name, QObject *parent)
{
    auto *item = new ModelItem(parent);
    item->setIconFile(QStringLiteral("icon_circle_26x26.png"));
    item->setIconText(iconText);
    item->setText(name);
    item->setValue(name);
    return item;
}

QStringList stringList(const QVariant &value)
{
    QStringList list;
    for (const QVariant &v : value.toList())
        list << v.toString();
    return list;
}

} // namespace

void clearRows(QList<QObject *> &rows)
{
    qDeleteAll(rows);
    rows.clear();
}

void clearRows(QMap<int, QObject *> &rows)
{
    qDeleteAll(rows);
    rows.clear();
}

void buildProjectModels(SetupMapMapItemInterface *projectList, const QString &activeProject, QObject *parent,
                        QList<QObject *> &rows, QList<QObject *> &selection)
{
    clearRows(rows);
    clearRows(selection);
    for (const QString &name : keysOf(projectList)) {
        const QString type = projectList->getStringValue(name, QStringLiteral("type"));
        rows << new MapDataModelItem({{QStringLiteral("isActiveProject"), name == activeProject},
                                      {QStringLiteral("projectDescription"),
                                       projectList->getStringValue(name, QStringLiteral("description"))},
                                      {QStringLiteral("projectName"), name},
                                      {QStringLiteral("projectType"), type}},
                                     parent);
        const QString selectionType = projectList->getStringValue(name, QStringLiteral("type"));
        selection << selectionItem(selectionType == QLatin1String("TEST_TOOL") ? tr("TTP") : tr("WP"), name, parent);
    }
}

void buildLabelListModels(SetupMapMapItemInterface *labelLists, const QString &activeLabelList, QObject *parent,
                          QList<QObject *> &rows, QList<QObject *> &selection)
{
    clearRows(rows);
    clearRows(selection);
    for (const QString &name : keysOf(labelLists)) {
        rows << new MapDataModelItem({{QStringLiteral("isActiveLabelList"), name == activeLabelList},
                                      {QStringLiteral("labelListName"), name},
                                      {QStringLiteral("value"), name}},
                                     parent);
        selection << selectionItem(tr("LL"), name, parent);
    }
}

void buildTestProfileModel(SetupMapMapItemInterface *profiles, const QString &activeProfile, QObject *parent,
                           QList<QObject *> &rows)
{
    clearRows(rows);
    for (const QString &name : keysOf(profiles)) {
        rows << new MapDataModelItem({{QStringLiteral("isActiveTestProfile"), name == activeProfile},
                                      {QStringLiteral("testProfileName"), name},
                                      {QStringLiteral("testProfileDescription"),
                                       profiles->getStringValue(name, QStringLiteral("description"))}},
                                     parent);
    }
}

QString cableSetOfLabelList(const QMap<QString, QString> &cableSets, const QString &labelList)
{
    for (auto it = cableSets.constBegin(); it != cableSets.constEnd(); ++it) {
        const QVariantMap settings = JsonFormatter::getSettingsMap(it.value());
        if (settings.value(QStringLiteral("labelList")).toString() == labelList)
            return it.key();
    }
    return QString();
}

int removeEntry(SetupMapMapItemInterface *map, const QString &primaryKey, const QString &secondaryKey)
{
    if (!map)
        return 0;
    const QDBusReply<int> reply = secondaryKey.isNull() ? map->removeItem(primaryKey)
                                                        : map->removeItem(primaryKey, secondaryKey);
    return reply.isValid() ? reply.value() : 0;
}

QVariantMap workflowRow(const QString &label, const QString &labelDetailJson, const AppNameLookup &appName)
{
    const QVariantMap detail = JsonFormatter::getSettingsMap(labelDetailJson);
    QVariantList tests;
    for (const QString &appId : stringList(detail.value(QStringLiteral("appIds")))) {
        const QVariantMap app = detail.value(appId).toMap();
        const QStringList testIds = stringList(app.value(QStringLiteral("testIds")));
        const bool single = testIds.size() == 1 && testIds.first().isEmpty();
        for (const QString &testId : testIds) {
            const QString result = app.value(testId).toMap().value(QStringLiteral("testResult")).toString();
            tests << QVariantMap{{QStringLiteral("appId"), appId},
                                 {QStringLiteral("name"), single && appName ? appName(appId) : testId},
                                 {QStringLiteral("testId"), single ? QString() : testId},
                                 {QStringLiteral("testCompletion"), result == QLatin1String("INVALID") ? 0 : 100},
                                 {QStringLiteral("testResult"), result}};
        }
    }
    return {{QStringLiteral("name"), label},
            {QStringLiteral("testCompletion"), detail.value(QStringLiteral("testCompletion")).toInt()},
            {QStringLiteral("testResult"), detail.value(QStringLiteral("testResult")).toString()},
            {QStringLiteral("tests"), tests}};
}

namespace {

QVariantMap rowOf(SetupMapMapItemInterface *evaluation, const AppNameLookup &appName, const QString &label)
{
    const QString json = evaluation ? evaluation->getValue(label, QStringLiteral("labelDetailMap")).toString() : QString();
    return workflowRow(label, json, appName);
}

} // namespace

bool buildWorkflowModel(SetupMapMapItemInterface *labelList, SetupMapMapItemInterface *evaluation,
                        const AppNameLookup &appName, QObject *parent, QMap<int, QObject *> &rows)
{
    QMap<int, QVariantMap> fresh;
    for (const QString &label : keysOf(labelList))
        fresh.insert(labelList->getValue(label, QStringLiteral("index")).toInt(), rowOf(evaluation, appName, label));
    // The same labels in the same places: the row objects stay and take the new data, so the
    // list on the screen keeps the label the keys are on and the one unfolded.
    bool same = fresh.keys() == rows.keys();
    for (auto it = fresh.cbegin(); same && it != fresh.cend(); ++it) {
        auto *row = qobject_cast<MapDataModelItem *>(rows.value(it.key()));
        same = row && row->data()->value(QStringLiteral("name")) == it.value().value(QStringLiteral("name"));
    }
    if (same) {
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
            qobject_cast<MapDataModelItem *>(rows.value(it.key()))->setData(it.value());
        return false;
    }
    clearRows(rows);
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        rows.insert(it.key(), new MapDataModelItem(it.value(), parent));
    return true;
}

bool refreshWorkflowRow(SetupMapMapItemInterface *labelList, SetupMapMapItemInterface *evaluation,
                        const AppNameLookup &appName, const QString &label, const QMap<int, QObject *> &rows)
{
    if (!labelList)
        return false;
    // A label the list does not hold answers a text in place of its index: no row then, not
    // the row under index 0.
    bool known = false;
    const int index = labelList->getValue(label, QStringLiteral("index")).toInt(&known);
    if (!known)
        return false;
    auto *row = qobject_cast<MapDataModelItem *>(rows.value(index, nullptr));
    if (!row)
        return false;
    row->setData(rowOf(evaluation, appName, label));
    return true;
}

void workflowPercentages(const QMap<int, QObject *> &rows, int *failed, int *passed)
{
    double failedSum = 0;
    double passedSum = 0;
    for (QObject *object : rows) {
        auto *row = qobject_cast<MapDataModelItem *>(object);
        if (!row)
            continue;
        const int completion = row->data()->value(QStringLiteral("testCompletion")).toInt();
        const QString result = row->data()->value(QStringLiteral("testResult")).toString();
        if (result == QLatin1String("PASS"))
            passedSum += completion;
        else if (result == QLatin1String("FAIL"))
            failedSum += completion;
    }
    const int count = rows.size();
    *failed = count ? int(qCeil(float(failedSum / count))) : 0;
    *passed = count ? int(qCeil(float(passedSum / count))) : 0;
}

bool fetchTestConfiguration(const QString &appId, const QDBusConnection &bus)
{
    RemoteCommandInterface command(QStringLiteral("com.norv.wyx.app.") + appId.toLower(),
                                   QStringLiteral("/MEAS_APPL_OBJ"), bus);
    bool ok = false;
    command.executeCommand(QStringLiteral(":TEST:CFG:FTCH"), QStringList(), &ok);
    return ok;
}

QString testConfigurationRefusal(const QString &appId, const QDBusConnection &bus)
{
    const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");
    QDBusMessage read = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/TEST_CFG_LIST_PROJ"),
                                                       iface, QStringLiteral("getValue"));
    read.setArguments({appId.toUpper()});
    const QDBusMessage config = bus.call(read, QDBus::Block, 3000);
    if (config.type() != QDBusMessage::ReplyMessage || config.arguments().isEmpty())
        return QString();
    const QVariant value = config.arguments().first();
    const QVariantMap map = value.userType() == qMetaTypeId<QDBusArgument>() ? qdbus_cast<QVariantMap>(value) : value.toMap();
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + appId.toLower(), QStringLiteral("/MEAS_APPL_OBJ"),
                                                      iface, QStringLiteral("testConfigRefusal"));
    ask.setArguments({QVariant(map)});
    const QDBusMessage answer = bus.call(ask, QDBus::Block, 3000);
    return answer.type() == QDBusMessage::ReplyMessage ? answer.arguments().value(0).toString() : QString();
}

QString importErrorCode(int index)
{
    static const char *const codes[] = {"NO_ERROR", "NOT_LOCAL", "NOT_REMOTE", "IFACE_ERR", "PIC_ERROR"};
    return index >= 0 && index < 5 ? QString::fromLatin1(codes[index]) : QString();
}

QString importStateCode(int index)
{
    static const char *const codes[] = {"NOT_CONNECTED", "CONNECTED", "WAITING_FOR_CONECTION"};
    return index >= 0 && index < 3 ? QString::fromLatin1(codes[index]) : QString();
}

QVariantMap guiPreferenceDefaults()
{
    return {{QStringLiteral("screenshotAutoIncrementNumber"), 1},
            {QStringLiteral("screenshotAutoIncrementNumberEnabled"), false},
            {QStringLiteral("screenshotFileName"), QStringLiteral("Screenshot")},
            {QStringLiteral("screenshotUsbMemoryDevice"), QStringLiteral("USB1")}};
}

QVariantMap taskInfoTexts(const QVariantMap &info)
{
    QVariantMap texts;
    for (auto it = info.constBegin(); it != info.constEnd(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

} // namespace LobbyModels
