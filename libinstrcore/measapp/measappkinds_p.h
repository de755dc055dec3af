#ifndef MEASAPPKINDS_P_H
#define MEASAPPKINDS_P_H

// Component kinds that the standard components of MeasApp are made of.
#include "resultcomponentmanager.h"
#include "resultenum.h"
#include "setupboolmeasstat.h"
#include "setupcomponent.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"
#include "setupstring.h"

#endif
