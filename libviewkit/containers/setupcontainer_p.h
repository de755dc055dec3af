#ifndef SETUPCONTAINER_P_H
#define SETUPCONTAINER_P_H

#include <QDBusReply>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class ActionContainer;
class QDBusAbstractInterface;
class QDBusInterface;

// The value of a bus answer, or the empty value of its type when the call failed.
template<class T>
T replyValue(const QDBusReply<T> &reply)
{
    return reply.isValid() ? reply.value() : T();
}

// The proxies of a setup container, one per bound setting and keyed by its path, and the
// container's local state. The read helpers give the empty value of their type when the bus
// call fails.
class SetupContainerPrivate
{
public:
    QString stringValue(const QString &path) const;
    bool boolValue(const QString &path) const;
    int intValue(const QString &path) const;
    QString enumText(const QString &path) const;
    QString devDataText(const QString &path) const;
    int devDataInt(const QString &path) const;
    QStringList mapKeys(const QString &path) const;

    void writeString(const QString &path, const QString &value) const;
    void writeBool(const QString &path, bool value) const;
    void writeInt(const QString &path, int value) const;
    void writeEnum(const QString &path, const QString &value) const;

    // One field of a project of /PROJ_LIST.
    QVariant projectField(const QString &project, const QString &field) const;
    void writeProjectField(const QString &project, const QString &field, const QVariant &value) const;

    // The three numbers of a date or time answer ("yyyy,MM,dd", "HH,mm,ss"); false unless the
    // answer has exactly three parts.
    static bool splitAnswer(const QString &answer, int (&parts)[3]);

    template<class Proxy>
    Proxy *proxy(const QString &path) const
    {
        return static_cast<Proxy *>(proxies.value(path));
    }

    ActionContainer *actions = nullptr;
    QHash<QString, QDBusAbstractInterface *> proxies;
    QDBusInterface *process = nullptr;
    QMap<QString, QString> appNames;
    QString editProjectName;
    QString browserUrl;
    bool landscapeMode = false;
    bool wifiConnected = false;
    int wifiStrength = 0;
    int guiVersion = 1;

    QString wifiField(const QString &field) const;
    void writeWifiField(const QString &field, const QString &value) const;
    // Deletes the rows of a list and empties it.
    static void clearList(QList<QObject *> &list);

    QList<QObject *> projectSelectionModel;
    QList<QObject *> linkDataCountModel;
    QList<QObject *> wifiModel;
    QList<QObject *> reportTableModel;
    QString editWifiProfileName;
    bool storageModelUpdateSuspended = false;
    int ignoreSignalsCount = 0;
};

#endif
