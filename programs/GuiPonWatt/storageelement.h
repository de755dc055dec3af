#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include "storedresultelement.h"

// One row of the stored-result table: one fiber id measured on one wavelength.
class StorageElement : public StoredResultElement
{
    Q_OBJECT
public:
    using StoredResultElement::StoredResultElement;
};

#endif
