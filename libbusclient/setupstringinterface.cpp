#include "setupstringinterface.h"

SetupStringInterface::~SetupStringInterface() = default;
