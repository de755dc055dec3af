// The text properties shared by the inspection engines: a copy out for the caller to free and a
// copy in, each answering 0x80004005 when the copy cannot be made.
#pragma once

#include "profiles/recordio.h"
#include "runtime/bstr.h"
#include "runtime/status.h"

inline int32_t GetText(const _bstr_t &field, BSTR *value)
{
    return records::TextOut(field, value);
}

inline int32_t PutText(_bstr_t *field, BSTR value)
{
    try {
        *field = _bstr_t(value, 1);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
