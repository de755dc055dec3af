#include "setupenuminterface.h"

SetupEnumInterface::~SetupEnumInterface() = default;
