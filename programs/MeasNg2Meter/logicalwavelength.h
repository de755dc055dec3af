#ifndef LOGICALWAVELENGTH_H
#define LOGICALWAVELENGTH_H

#include <QString>

// Which physical channel (1..5) of the NG-PON2 head a logical wavelength (1..3) of the screen
// shows, by PON type: NG-PON2 (2) shows channels 4, 3 and 5; every other type 1, 2 and 5.
namespace LogicalWavelength {
inline int physicalChannel(int ponType, int logical)
{
    static const int ngpon2[3] = {4, 3, 5};
    static const int other[3] = {1, 2, 5};
    if (logical < 1 || logical > 3)
        return 0;
    return ponType == 2 ? ngpon2[logical - 1] : other[logical - 1];
}

// The logical wavelength a proxy stands for: the last character of its name.
inline int fromName(const QString &name)
{
    return name.isEmpty() ? 0 : name.right(1).toInt();
}
} // namespace LogicalWavelength

#endif
