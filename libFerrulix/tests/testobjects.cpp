#include "tests/testobjects.h"

const _GUID IID_ITestA = {0x7E570001, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
const _GUID IID_ITestB = {0x7E570002, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
const _GUID IID_ITestC = {0x7E570003, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};

int32_t CTestObject::s_finalConstructStatus = S_OK;
int CTestObject::s_finalReleaseCalls = 0;
uint32_t CTestObject::s_countInFinalRelease = 0;
int32_t CTestPart::s_finalConstructStatus = S_OK;

std::vector<std::string>& testJournal()
{
    static std::vector<std::string> journal;
    return journal;
}
