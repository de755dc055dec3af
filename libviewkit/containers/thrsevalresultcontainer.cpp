#include "thrsevalresultcontainer.h"

ThrsEvalResultContainer::ThrsEvalResultContainer(SetupContainer *setup)
    : ResultContainer(setup)
{
}

ThrsEvalResultContainer::~ThrsEvalResultContainer() = default;
