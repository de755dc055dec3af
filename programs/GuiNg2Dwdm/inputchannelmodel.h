#ifndef INPUTCHANNELMODEL_H
#define INPUTCHANNELMODEL_H

#include <QObject>
#include <QString>

class DoubleValue;
class SetupDoubleInterface;

// The two power limits of one input of the DWDM meter at the selected test location: the pass
// (lower) and the over (upper) limit, in dBm.
class InputChannelModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DoubleValue *powerTestLimitLower READ powerTestLimitLower CONSTANT)
    Q_PROPERTY(DoubleValue *powerTestLimitUpper READ powerTestLimitUpper CONSTANT)

public:
    // `wavelength`: the process's number of the input (1..5).
    InputChannelModel(const QString &measAppService, int wavelength, QObject *parent = nullptr);

    DoubleValue *powerTestLimitLower() const { return m_lower; }
    DoubleValue *powerTestLimitUpper() const { return m_upper; }

private:
    SetupDoubleInterface *m_passProxy;
    SetupDoubleInterface *m_overProxy;
    DoubleValue *m_lower;
    DoubleValue *m_upper;
};

#endif
