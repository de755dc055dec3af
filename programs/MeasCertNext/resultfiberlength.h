#ifndef RESULTFIBERLENGTH_H
#define RESULTFIBERLENGTH_H

#include "resultdouble.h"

class SetupEnum;

// The measured fiber length (/FIB_LNGT): kept in metres and in feet, shown in the unit that the
// length-unit setting selects (0 metres, any other value feet), switched when that setting
// changes, with lengthConverted() announcing the switch so that the length margin follows.
class ResultFiberLength : public ResultDouble
{
    Q_OBJECT

public:
    static constexpr double FeetPerMetre = 3.2808399;

    // `unitSetup` must not be null; `tag` is kept and not used.
    ResultFiberLength(const QString &name, double lowerLimit, double upperLimit, SetupEnum *unitSetup, int tag);

    int tag() const { return m_tag; }

signals:
    void lengthConverted(QString unitText);

public slots:
    // The length in metres; shown in the selected unit, rounded to two decimals.
    void setValue(double metres) override;
    // A length in feet; shown in feet, rounded to two decimals, whatever the unit.
    virtual void setLengthValue(double feet);
    // The last length in metres, unrounded.
    virtual double getValueMeter();
    void convertLength(int index, QString unitText);

private:
    SetupEnum *m_unitSetup;
    int m_tag;
    double m_lengthMetre = 0;
    double m_lengthFeet = 0;
};

#endif
