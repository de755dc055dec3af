#ifndef SETUPTHRESHOLDMANAGER_H
#define SETUPTHRESHOLDMANAGER_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QHash>
#include <QStringList>
#include <QVector>

// The named threshold sets ("locations") of a PON power meter: five classes of eight limits
// each per location. "OLT" and "ONU" are built in and locked except for their class "User";
// further locations are created, renamed, described and deleted at run time. One limit is
// addressed by "<location>.<class>.<element>".
class INSTRCORE_EXPORT SetupThresholdManager : public SetupComponent
{
    Q_OBJECT

public:
    struct thrsElement_t
    {
        double value = 0;
        int attributes = 0;  // 1 changeable, 2 removable, 4 stored
    };

    static const QString THRESHOLD_SET_KEY_DELIMITER;
    static const QString SERIALIZATION_DELIMITER;
    static const int MAX_LOCATION_NAME_CHARACTER_COUNT = 12;
    static const int MAX_LOCATION_DESCRIPTION_CHARACTER_COUNT = 60;

    SetupThresholdManager(const QString &name, bool changeable, bool saveable);

    bool hasLocationInvalidCharacters(QString locationName);
    QString getPowThrsUppElemName(int wlen);
    QString getPowThrsLowElemName(int wlen);
    QString getIlThrsUppElemName(int wlen);
    QString getIlThrsLowElemName(int wlen);
    double getThresElementMinMaxValue(QString key, bool returnMax);
    void createThresholdElementMap();

public slots:
    virtual bool createLocation(QString locationName, QString srcLocationName);
    virtual bool deleteLocation(QString locationName);
    virtual bool renameLocation(QString locationName, QString newLocationName);
    virtual bool setValue(QString key, double thrsValue);
    virtual int getAttributes(QString key);
    virtual QStringList getClassNames();
    virtual int getMaxLocationDescriptionCharacterCount();
    virtual int getMaxLocationNameCharacterCount();
    virtual double getMaxValue(QString key);
    virtual double getMinValue(QString key);
    virtual double getValue(QString key);
    virtual QString getString(QString key);
    virtual QStringList getThresholdElementNames();
    virtual QString getLocationDescription(QString locationName);
    virtual QStringList getLocationNames();
    virtual bool isLocationEditable(QString locationName);
    virtual QString getAllThresholdElements();
    virtual QString getThresholdElementsForLocation(QString locationName);
    virtual bool setLocationDescription(QString locationName, QString description);
    virtual int size();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;

signals:
    void locationNameChanged(QString oldLocationName, QString newLocationName);
    void locationsChanged();
    void setupChanged();
    void setupChanged(QString key, double value);

private:
    // Keys of a location when every element of it may be removed; false (and the key whose
    // element may not be removed) otherwise.
    bool removableKeys(const QString &location, QStringList &keys);
    QString elementsText(const QString &prefix);
    QString wlenName(const char *pattern, const char *operation, int wlen);

    QVector<QString> lockedLocationDescriptions;
    QVector<QString> lockedLocationNames;
    QVector<QString> classNames;
    QVector<QString> thresholdElementNames;
    QHash<QString, QString> locationDescriptions;
    QHash<QString, thrsElement_t> thresholdElements;
};

class INSTRCORE_EXPORT SetupThresholdManagerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupThresholdManagerAdaptor(QObject *parent);

public slots:
    virtual bool createLocation(const QString &location, const QString &srcLocation);
    virtual bool deleteLocation(const QString &location);
    virtual QString getAllThresholdElements();
    virtual int getAttributes(const QString &key);
    virtual int getMaxLocationDescriptionCharacterCount();
    virtual int getMaxLocationNameCharacterCount();
    virtual QString getLocationDescription(const QString &location);
    virtual QStringList getLocationNames();
    virtual double getMaxValue(const QString &key);
    virtual double getMinValue(const QString &key);
    virtual QString getString(const QString &key);
    virtual QString getThresholdElementsForLocation(const QString &location);
    virtual double getValue(const QString &key);
    virtual bool isChangeable();
    virtual bool isLocationEditable(const QString &location);
    virtual bool renameLocation(const QString &locationName, const QString &newLocationName);
    virtual bool setLocationDescription(const QString &location, const QString &description);
    virtual void setToDefault();
    virtual bool setValue(const QString &key, double value);
    virtual int size();

signals:
    void locationNameChanged(const QString &oldLocationName, const QString &newLocationName);
    void locationsChanged();
    void setupChanged();
    void setupChanged(const QString &key, double value);
};

#endif
