#include "i18ntranslator.h"

#include <QCoreApplication>

i18nTranslator::i18nTranslator(QString language)
    : QObject(nullptr)
    , m_language(language)
{
}

void i18nTranslator::loadTranslationFile()
{
    if (m_translator.load(QStringLiteral("i18n/translation_") + m_language, QStringLiteral(":/")))
        m_installed = QCoreApplication::installTranslator(&m_translator);
}
