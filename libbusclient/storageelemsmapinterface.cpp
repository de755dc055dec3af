#include "storageelemsmapinterface.h"

StorageElemsMapInterface::~StorageElemsMapInterface() = default;
