#include "setupintinterface.h"

SetupIntInterface::~SetupIntInterface() = default;
