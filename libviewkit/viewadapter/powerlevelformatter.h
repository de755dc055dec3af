#ifndef POWERLEVELFORMATTER_H
#define POWERLEVELFORMATTER_H

#include "viewkit_export.h"

#include <QObject>

// The instrument's power-level text (dBm): two decimals, at least two integer digits, an
// optional "+" and no minus sign on a level that shows as zero.
class VIEWKIT_EXPORT PowerLevelFormatter : public QObject
{
    Q_OBJECT

public:
    explicit PowerLevelFormatter(QObject *parent = nullptr);

    static QString format(double level, bool showPlusSign);
};

#endif
