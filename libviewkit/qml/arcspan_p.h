#ifndef ARCSPAN_P_H
#define ARCSPAN_P_H

#include <cmath>

// An arc span in sixteenths of a degree, truncated toward zero. A span no int can hold (the
// quotient of an empty scale, NaN or infinite inputs) is an empty arc.
inline int arcSpan(double sixteenths)
{
    if (!std::isfinite(sixteenths) || std::fabs(sixteenths) >= 2147483647.0)
        return 0;
    return int(sixteenths);
}

#endif // ARCSPAN_P_H
