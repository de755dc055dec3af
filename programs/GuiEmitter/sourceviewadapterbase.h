#ifndef SOURCEVIEWADAPTERBASE_H
#define SOURCEVIEWADAPTERBASE_H

#include "viewadapter.h"

#include <QString>
#include <QVector>

class DoubleValueFormatter;
class SetupArrayItemInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;

// The settings of a laser source program that the source GUIs (the laser source and the MPO
// source) both bind, as proxies of the program's service: the automatic lambda and its mode, the
// laser switch, the wavelength selection and its count, the level per wavelength
// (/SOUR_POW_WLEN<n>), the modulation and the wavelengths, with the formatter of the levels. A
// GUI adds its own settings, connects the change signals to its own and shows them.
class SourceViewAdapterBase : public ViewAdapter
{
    Q_OBJECT

protected:
    SourceViewAdapterBase(const QString &measAppService, int levelComponents);
    ~SourceViewAdapterBase() override;

    SetupBoolInterface *m_autoLmbd;
    SetupEnumInterface *m_autoLmbdMode;
    SetupBoolInterface *m_sourEnabLsr;
    SetupArrayItemInterface *m_sourEnabWlen;
    SetupIntInterface *m_sourEnabWlenNumb;
    QVector<SetupDoubleInterface *> m_sourPowWlen;
    SetupEnumInterface *m_sourTone;
    SetupArrayItemInterface *m_sourWlen;
    DoubleValueFormatter *m_levelFormatter;
};

#endif
