#ifndef SETUPCABLELIST_H
#define SETUPCABLELIST_H

#include "setupmaplist.h"

// The list of fiber cable types a test setup can name (/CBL_LIST): key manufacturer + "%2C" +
// cable name, values "Manufacturer", "Name", "Type" and "RefractionIndex". Filled from the
// factory file, persisted like every setting, kept sorted with the "Generic" cables first.
class SetupCableList : public SetupMapList
{
    Q_OBJECT

public:
    // Longest manufacturer or cable name a command may add.
    static const int MaxNameChars = 100;

    SetupCableList(QString name, QString factoryFilePath, bool changeable, bool saveable);

    void restore(QString &valueStr) override;
    void setToDefault() override;

    bool containsCable(const QString &manufacturer, const QString &name);
    int indexOfCable(const QString &manufacturer, const QString &name);
    // MD5 (lowercase hex) of the cable's entry written as "key:value" lines in key order; the
    // digest of nothing for a cable that is not in the list.
    QString getCableMd5Sum(const QString &manufacturer, const QString &name);
    // Whether a text can be a manufacturer or cable name: not empty, not over MaxNameChars, and
    // without the key separator, "|" (the configuration message's separator) or a line break.
    static bool isValidCableName(const QString &text);
    static QString cableKey(const QString &manufacturer, const QString &name);

public slots:
    QVariant getMin(int position, QString item) override;
    QVariant getMax(int position, QString item) override;
    // Adds the cable under manufacturer + "%2C" + name; false when a name is not valid, the key
    // exists already or the list is not changeable.
    virtual bool setCable(QString manufacturer, QString name, QVariantMap properties);

private:
    bool readCableFile();
    void moveGenericCablesToFront();

    QString m_factoryFilePath;
    QString m_keySeparator;
};

#endif
