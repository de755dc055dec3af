#ifndef MPOCABLELIST_H
#define MPOCABLELIST_H

#include "setupmapmapitem.h"

#include <functional>

// Reads one of the MPO receiver's factory files: UTF-8 lines, '#' starts a comment, every other
// line is split at ';' with empty fields dropped and must give `fieldCount` fields (else a
// warning and the line is skipped). False when the file cannot be opened.
bool readMpoFactoryFile(const QString &path, int fieldCount, const std::function<void(const QStringList &)> &take);

// The MPO receiver's cable list (/CBL_LIST): manufacturer -> cable name -> the cable's
// properties as one JSON object text ("cableFiberType", "cableTyp", "refractiveIndex",
// "performanceGrade", "userDefined"). Factory cables come from FiberCableList.txt at every
// construction and reset; only user-defined cables go to the setup file.
class SetupCableList : public SetupMapMapItem
{
    Q_OBJECT

public:
    SetupCableList(const QString &name, bool saveable);
    ~SetupCableList() override;

    // Where the factory list is read from, below the instrument root.
    static QString factoryFilePath();
    // Whether a manufacturer or cable name can be stored: not empty, on one line, without the
    // setup file's element separator.
    static bool isStorableName(const QString &text);

    bool containsCable(const QString &manufacturer, const QString &cableName) const;
    QString getCableProperties(const QString &manufacturer, const QString &cableName) const;
    bool isFactoryCable(const QString &manufacturer, const QString &cableName) const;
    // Three texts (manufacturer, cable name, "MMF"/"SMF") create a cable; four (source
    // manufacturer, source name, target manufacturer, target name) copy one as user-defined.
    bool addUserCable(const QStringList &parameters);
    QStringList findCableOfFiberType(const QString &manufacturer, const QString &fiberType) const;
    double getRefractiveIndex(const QString &manufacturer, const QString &cableName) const;
    QString getPerformanceGrade(const QString &manufacturer, const QString &cableName) const;
    QString getFiberType(const QString &manufacturer, const QString &cableName) const;

public slots:
    bool setValue(SettingsMapMap value) override;
    bool setValue(QString primaryKey, SettingsMap value) override;
    bool setValue(QString primaryKey, SettingsStringMap value) override;
    bool setValue(QString primaryKey, QString secondKey, QVariant newValue) override;
    bool setValue(QString primaryKey, QString secondKey, QString newValue) override;
    bool setDefaultMap(SettingsMapMap value) override;
    bool setDefaultMap(QString primaryKey, SettingsMap value) override;
    bool mergeFromDefaultMap() override;
    bool mergeFromDefaultMap(QString primaryKey) override;
    SettingsStringMap getStringMap(QString primaryKey) override;
    QVariant getValue(QString primaryKey, QString secondKey) override;
    QString getStringValue(QString primaryKey, QString secondKey) override;
    QVariant getMin(QString primaryKey, QString secondKey) override;
    QVariant getMax(QString primaryKey, QString secondKey) override;
    QStringList getEnums(QString primaryKey, QString secondKey) override;
    int removeItem(QString primaryKey) override;
    int removeItem(QString primaryKey, QString secondKey) override;
    QString getString() override;
    QString getString(QString primaryKey) override;
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    void slotUpdate(SetupComponent *setupComponent) override;

private:
    void readFactoryCableList();
    QVariantMap properties(const QString &manufacturer, const QString &cableName) const;
    QString propertyText(const char *signature, const QString &manufacturer, const QString &cableName,
                         const char *key) const;
    void enter(const QString &manufacturer, const QString &cableName, const QString &propertiesText);
    static bool isUserDefined(const QString &propertiesText);
};

#endif
