#ifndef I18NTRANSLATOR_H
#define I18NTRANSLATOR_H

#include "viewkit_export.h"

#include <QObject>
#include <QTranslator>

// Loads the translation catalogue of one language (":/i18n/translation_<locale>.qm") and
// installs it into the application.
class VIEWKIT_EXPORT i18nTranslator : public QObject
{
    Q_OBJECT

public:
    explicit i18nTranslator(QString language);

    void loadTranslationFile();
    bool isInstalled() const { return m_installed; }

private:
    QString m_language;
    QTranslator m_translator;
    bool m_installed = false;
};

#endif
