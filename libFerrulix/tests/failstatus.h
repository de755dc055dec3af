#ifndef FAILSTATUS_H
#define FAILSTATUS_H

#include <cstdint>

// The status every operation of the library answers for a failure (E_FAIL).
inline constexpr int32_t kFail = int32_t(0x80004005);

#endif
