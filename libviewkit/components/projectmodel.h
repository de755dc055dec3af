#ifndef PROJECTMODEL_H
#define PROJECTMODEL_H

#include "viewkit_export.h"

#include <QObject>
#include <QVariant>

class SetupMapMapItemInterface;

// One project of the system's project list (/PROJ_LIST) as QML properties. Only the selected
// key is kept; every read and write goes to the system process.
class VIEWKIT_EXPORT ProjectModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool labelIdAutoIncrement READ labelIdAutoIncrement WRITE setLabelIdAutoIncrement NOTIFY labelIdAutoIncrementChanged)
    Q_PROPERTY(int labelIdIndex READ labelIdIndex WRITE setLabelIdIndex NOTIFY labelIdIndexChanged)
    // The label's number as its digits (the one rule of LabelNumber): what the pages show and count on.
    Q_PROPERTY(QString labelIdNumber READ labelIdNumber WRITE setLabelIdNumber NOTIFY labelIdIndexChanged)
    Q_PROPERTY(QString labelIdPrefix READ labelIdPrefix WRITE setLabelIdPrefix NOTIFY labelIdPrefixChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString type READ type NOTIFY typeChanged)

public:
    explicit ProjectModel(SetupMapMapItemInterface *projectList, QObject *parent = nullptr);

    QString description() const;
    void setDescription(QString description);
    bool labelIdAutoIncrement() const;
    void setLabelIdAutoIncrement(const bool &enabled);
    int labelIdIndex() const;
    void setLabelIdIndex(int index);
    QString labelIdNumber() const;
    // Digits only; any other text writes nothing.
    void setLabelIdNumber(const QString &digits);
    // The number one step (+1, -1) on, as the save pages' Incr. ID, Decr. ID and auto-increment
    // count it.
    Q_INVOKABLE QString labelIdNumberCounted(int step) const;
    QString labelIdPrefix() const;
    void setLabelIdPrefix(QString prefix);
    QString name() const { return m_key; }
    QString type() const;

    Q_INVOKABLE void selectProject(QString key);
    void emitSignals();

signals:
    void descriptionChanged();
    void labelIdAutoIncrementChanged();
    void labelIdIndexChanged();
    void labelIdPrefixChanged();
    void nameChanged();
    void typeChanged();

public slots:
    void onSetupSystemProjListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue,
                                          bool deleted);

private:
    QVariant entry(const char *key) const;

    SetupMapMapItemInterface *m_projectList;
    QString m_key;
};

#endif
