#include "resultfiberlength.h"

#include "setupenum.h"

ResultFiberLength::ResultFiberLength(const QString &name, double lowerLimit, double upperLimit, SetupEnum *unitSetup,
                                     int tag)
    : ResultDouble(name, lowerLimit, upperLimit)
    , m_unitSetup(unitSetup)
    , m_tag(tag)
{
    connect(m_unitSetup, QOverload<int, QString>::of(&SetupEnum::setupChanged), this,
            &ResultFiberLength::convertLength);
}

void ResultFiberLength::setValue(double metres)
{
    m_lengthMetre = metres;
    m_lengthFeet = metres * FeetPerMetre;
    const double shown = m_unitSetup->getValue() == 0 ? m_lengthMetre : m_lengthFeet;
    ResultDouble::setValue(ResultDouble::round(shown, 2));
}

void ResultFiberLength::setLengthValue(double feet)
{
    m_lengthFeet = feet;
    m_lengthMetre = feet / FeetPerMetre;
    ResultDouble::setValue(ResultDouble::round(feet, 2));
}

double ResultFiberLength::getValueMeter()
{
    return m_lengthMetre;
}

void ResultFiberLength::convertLength(int index, QString unitText)
{
    Q_UNUSED(index)
    if (unitText == QLatin1String("m"))
        ResultDouble::setValue(m_lengthMetre);
    else if (unitText == QLatin1String("ft"))
        ResultDouble::setValue(m_lengthFeet);
    emit lengthConverted(unitText);
}
