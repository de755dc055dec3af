// Persistence interfaces: an object names its class id (IPersist) and writes itself to and
// reads itself from a stream (IPersistStreamInit); IPersistStreamInitEx adds a load that is
// allowed on an object already initialised.
#pragma once

#include "runtime/stream.h"
#include "runtime/unknown.h"

class IPersist : public IUnknown {
public:
    virtual int32_t GetClassID(_GUID* clsid) = 0;

protected:
    ~IPersist() = default;
};

class IPersistStreamInit : public IPersist {
public:
    // 0 when the object has unsaved changes, 1 when it has none.
    virtual int32_t IsDirty() = 0;
    virtual int32_t Load(IStream* stream) = 0;
    // clearDirty != 0 marks the object clean after a successful save.
    virtual int32_t Save(IStream* stream, int32_t clearDirty) = 0;
    virtual int32_t GetSizeMax(_ULARGE_INTEGER* size) = 0;
    virtual int32_t InitNew() = 0;

protected:
    ~IPersistStreamInit() = default;
};

class IPersistStreamInitEx : public IPersistStreamInit {
public:
    virtual int32_t ReLoad(IStream* stream) = 0;

protected:
    ~IPersistStreamInitEx() = default;
};
