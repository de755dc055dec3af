#ifndef STORAGEELEMSMAP_H
#define STORAGEELEMSMAP_H

#include "setupcomponent.h"

#include <QStringList>

// The stored-results map /STOR_NAMES: the result files of this application in the current
// project directory (names without the suffix, as stored: percent-encoded), in sort order, on
// the bus with "add", "del" and "update" notifications.
class INSTRCORE_EXPORT StorageElemsMap : public SetupComponent
{
    Q_OBJECT

public:
    StorageElemsMap(QString name, QString storageRoot, QString storSuffix);
    ~StorageElemsMap() override;

    // Rebuilds the list from the directory; emits "update" when asked to.
    void readStorageDir(bool emitUpdateMsg);
    // Compares the directory with the list and reports the difference.
    void updateStorageElemsMap();
    // Removes the named elements (as stored) one by one, each reported as "del".
    void updateAfterMultipleDeletion(const QStringList &names);

    QString activeDir() const { return m_actDir; }

signals:
    void setupChanged(QString action, int index, int count, QStringList elemList);
    void sortOrderChanged(QString sortOrder);

public slots:
    virtual void setSortOrder(QString order);
    virtual QString getSortOrder() const;
    virtual int count() const;
    virtual QStringList getValues();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    void changeActDir(QString newDir);

private:
    QString directory() const;
    bool elementExists(const QString &element) const;
    void emitChange(const QString &action, int index, const QStringList &elems, bool decode);

    QString m_storageRoot;
    QString m_actDir;
    QString m_storSuffix;
    QString m_sortOrder;
    QStringList m_elemList;
};

#endif
