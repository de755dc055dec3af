#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include "storedresultelement.h"

// One row of the stored-result table: the display texts of one stored result ("--" for what the
// result does not hold) and whether the row is selected.
class StorageElement : public StoredResultElement
{
    Q_OBJECT
public:
    using StoredResultElement::StoredResultElement;
};

#endif
