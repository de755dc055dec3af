#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include "storedresultelement.h"

// One row of the stored-result table: the shared texts of a stored PON result and the four
// threshold-set selections it was measured with.
class StorageElement : public StoredResultElement
{
    Q_OBJECT
    Q_PROPERTY(QString ponType MEMBER m_ponType NOTIFY ponTypeChanged)
    Q_PROPERTY(QString location MEMBER m_location NOTIFY locationChanged)
    Q_PROPERTY(QString splitterType MEMBER m_splitterType NOTIFY splitterTypeChanged)
    Q_PROPERTY(QString vendor MEMBER m_vendor NOTIFY vendorChanged)

public:
    using StoredResultElement::StoredResultElement;

signals:
    void ponTypeChanged();
    void locationChanged();
    void splitterTypeChanged();
    void vendorChanged();

private:
    QString m_ponType;
    QString m_location;
    QString m_splitterType;
    QString m_vendor;
};

#endif
