#include "image/imagereport.h"

#include <cstdio>

int32_t ReportImageError(const char *text)
{
    std::printf("Error: %s\n", text);
    std::fflush(stdout);
    return 0;
}
