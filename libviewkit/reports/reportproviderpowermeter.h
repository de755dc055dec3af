#ifndef REPORTPROVIDERPOWERMETER_H
#define REPORTPROVIDERPOWERMETER_H

#include "reportprovider.h"

// Result tables of the power meters: one row per stored result, read from its records by key.

// PON and XGPON meters: power, reference, evaluation and the three thresholds of a threshold set.
class VIEWKIT_EXPORT ReportProviderPON : public ReportProvider
{
    Q_OBJECT

public:
    explicit ReportProviderPON(QObject *parent);

    QString getHeader() override;
    QString getStorageEntry(QString fiberId, QString internalId, QMap<QString, QString> records,
                            QString dateFormat, bool h24) override;
    QString getBottom() override;
};

// Broadband power meter: power, reference, evaluation, limit, auto lambda and tone.
class VIEWKIT_EXPORT ReportProviderBBPOW : public ReportProvider
{
    Q_OBJECT

public:
    explicit ReportProviderBBPOW(QObject *parent);

    QString getHeader() override;
    QString getStorageEntry(QString fiberId, QString internalId, QMap<QString, QString> records,
                            QString dateFormat, bool h24) override;
    QString getBottom() override;

protected:
    // Record keys: plain ones here, the multi-wavelength ones in the subclass.
    virtual QString suffix() const { return QString(); }
    virtual QString detectedText() const;
};

// The broadband meter with the record keys of the multi-wavelength meter.
class VIEWKIT_EXPORT ReportProviderBBPOWFULL : public ReportProviderBBPOW
{
    Q_OBJECT

public:
    explicit ReportProviderBBPOWFULL(QObject *parent);

protected:
    QString suffix() const override { return QStringLiteral("_WLEN"); }
    QString detectedText() const override;
};

#endif
