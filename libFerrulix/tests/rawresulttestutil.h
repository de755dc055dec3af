#ifndef RAWRESULTTESTUTIL_H
#define RAWRESULTTESTUTIL_H

#include "profiles/rawresult.h"
#include "runtime/interfaceptr.h"

// A fiber inspection result as the tests hold it, and the object behind it.
typedef InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> ResultPtr;

inline CInspectionResult *impl(const ResultPtr &r)
{
    return static_cast<CInspectionResult *>(static_cast<IInspectionResultAux *>(r));
}

#endif
