#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include "storedresultelement.h"

// One row of the loss test's stored-result table: one stored wavelength.
class StorageElement : public StoredResultElement
{
    Q_OBJECT
public:
    using StoredResultElement::StoredResultElement;
};

#endif
