#ifndef LASERAUXFUNC_H
#define LASERAUXFUNC_H

#include <QBitArray>
#include <QObject>
#include <QVector>
#include <QVariant>

class SetupArrayItem;
class SetupComponent;
class SetupEnum;
class SetupInt;
class SetupRelevance;

// Small source-side services of every process with a built-in laser source: which wavelengths
// each of the two outputs carries, fiber-type names, the laser LED, setup relevance that
// depends on the lasers, the modulation frequency and locking a group of setups.
class LaserAuxFunc : public QObject
{
    Q_OBJECT

public:
    LaserAuxFunc(const QString &name, int wavelengthCount, QObject *parent = nullptr);

    void setOutputWavelengthMasks(int mask1, int mask2);
    int getOutputOfWavelength(int wavelength);
    QVector<QVariant> getOutputWavelengthSelection(int wavelength);
    void applyOutputWavelengths(int output, SetupArrayItem *array);
    static QString getFiberTypeString(int modeType);
    static double getModulationFrequency(SetupEnum *modulation);
    void attachLaserSourceRelevance(SetupInt *counter, SetupComponent *target);
    void attachAutoLambdaRelevance(SetupInt *counter, SetupComponent *target);
    // Locks or unlocks every setting of `list`. A lock takes `reason` along (a refused write of a
    // locked setting logs it); an unlock drops it.
    static void lockSetups(const QVector<SetupComponent *> &list, bool lock, const QString &reason = QString());

    SetupRelevance *laserSourceRelevance() const { return m_laserSourceRelevance; }
    SetupRelevance *autoLambdaRelevance() const { return m_autoLambdaRelevance; }

public slots:
    void controlActiveLed(bool on);
    void calculateAutoLambdaRelevance(int count);
    void calculateEmitterRelevance(int value);

private:
    QString m_name;
    SetupComponent *m_autoLambdaTarget = nullptr;
    SetupRelevance *m_autoLambdaRelevance = nullptr;
    SetupRelevance *m_laserSourceRelevance = nullptr;
    int m_wavelengthCount = 0;
    QBitArray m_outputFlags;
};

#endif
