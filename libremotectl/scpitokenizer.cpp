#include "scpitokenizer.h"

namespace {
bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// A completed token loses the quotes of a string that makes it up whole.
QString completeToken(const QString &token)
{
    if (token.size() >= 2 && isQuote(token.at(0)) && token.endsWith(token.at(0)))
        return token.mid(1, token.size() - 2);
    return token;
}
} // namespace

bool ScpiTokenizer::tokenize(const QString &text, QStringList *params)
{
    if (text.isEmpty())
        return true;

    if (text.size() >= 4 && text.startsWith(QLatin1String("\"{")) && text.endsWith(QLatin1String("}\""))) {
        params->append(text.mid(1, text.size() - 2));
        return true;
    }

    const QChar first = text.at(0);
    if (!first.isLetterOrNumber() && !isQuote(first) && first != QLatin1Char('+') && first != QLatin1Char('-'))
        return false;

    QString token;
    bool inString = false;
    bool escape = false;
    QChar stringQuote; // the quote that opened the current string
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (inString && escape) {
            token += c;
            escape = false;
            continue;
        }
        if (c.unicode() > 255)
            return false;
        if (c == QLatin1Char(',')) {
            if (inString) {
                token += c;
            } else {
                params->append(completeToken(token));
                token.clear();
            }
        } else if (isQuote(c) && !inString) {
            inString = true;
            stringQuote = c;
            token += c;
        } else if (inString && c == stringQuote) {
            if (i == size - 1) {
                inString = false;
                token += c;
            } else if (text.at(i + 1) == stringQuote) {
                escape = true; // a doubled quote stands for one
            } else if (text.at(i + 1) == QLatin1Char(',')) {
                inString = false;
                token += c;
            } else {
                token += c;
            }
        } else if (c == QLatin1Char('\\')) {
            if (!inString)
                return false;
            escape = true;
        } else if (!inString && (c == QLatin1Char(';') || c.isSpace() || c == QLatin1Char('&')
                                 || c == QLatin1Char('?'))) {
            return false;
        } else {
            token += c;
        }
    }
    if (inString || escape || text.endsWith(QLatin1Char(',')))
        return false;
    params->append(completeToken(token));
    return true;
}
