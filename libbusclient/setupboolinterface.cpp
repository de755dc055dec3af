#include "setupboolinterface.h"

SetupBoolInterface::~SetupBoolInterface() = default;
