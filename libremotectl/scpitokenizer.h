#ifndef SCPITOKENIZER_H
#define SCPITOKENIZER_H

#include "remotectl_export.h"

#include <QString>
#include <QStringList>

// Splits the parameter text of an SCPI command line into parameter texts. Parameters are
// separated by commas; a parameter may be a string in single or double quotes (a doubled quote
// inside stands for one quote, a backslash takes the next character as it is). A text that is
// a JSON object in double quotes is one parameter. Answers false on a syntax error; the list
// then holds what was read before it.
namespace ScpiTokenizer {
REMOTECTL_EXPORT bool tokenize(const QString &text, QStringList *params);
}

#endif
