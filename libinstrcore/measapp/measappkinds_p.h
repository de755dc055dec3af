#ifndef MEASAPPKINDS_P_H
#define MEASAPPKINDS_P_H

// Component kinds that the standard components of MeasApp are made of.
#include "resultcomponentmanager.h"
#include "setupboolmeasstat.h"
#include "setupcomponent.h"
#include "setupcomponentmanager.h"

#if __has_include("setupstring.h")
#include "setupstring.h"
#define MEASAPP_HAVE_SETUPSTRING 1
#else
#define MEASAPP_HAVE_SETUPSTRING 0
#endif

#if __has_include("setupmapmapitem.h")
#include "setupmapmapitem.h"
#define MEASAPP_HAVE_SETUPMAPMAPITEM 1
#else
#define MEASAPP_HAVE_SETUPMAPMAPITEM 0
#endif

#if __has_include("resultenum.h")
#include "resultenum.h"
#define MEASAPP_HAVE_RESULTENUM 1
#else
#define MEASAPP_HAVE_RESULTENUM 0
#endif

#endif
