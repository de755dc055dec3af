#include "tests/persistobjects.h"

int32_t CTestPersist::s_loadStatus = S_OK;
int CTestPersist::s_loads = 0;

int32_t CTestPersist::PersistStreamInitSave(IStream* stream)
{
    if (m_saveStatus != S_OK)
        return m_saveStatus;
    CPersistLittleEndian<uint32_t>::Write(stream, 0x6a626f74u);
    CPersistLittleEndian<int32_t>::Write(stream, m_value);
    CPersistLittleEndian<PersistStreamInitPtr>::Write(stream, m_nested);
    return CPropertyBag::Save(stream);
}

int32_t CTestPersist::PersistStreamInitLoad(IStream* stream)
{
    ++s_loads;
    if (s_loadStatus != S_OK)
        return s_loadStatus;
    uint32_t magic = 0;
    CPersistLittleEndian<uint32_t>::Read(stream, magic);
    if (magic != 0x6a626f74u)
        return E_UNEXPECTED;
    CPersistLittleEndian<int32_t>::Read(stream, m_value);
    CPersistLittleEndian<PersistStreamInitPtr>::Read(stream, m_nested);
    return CPropertyBag::Load(stream);
}

TestPersistRegistration::TestPersistRegistration()
    : previous(ferrulix::RegisteredClassFactory(CLSID_FiberPolygon))
{
    ferrulix::RegisterClassFactory(CLSID_FiberPolygon, &ferrulix::CreateThroughNew<CTestPersist>);
}

TestPersistRegistration::~TestPersistRegistration()
{
    ferrulix::RegisterClassFactory(CLSID_FiberPolygon, previous);
}
