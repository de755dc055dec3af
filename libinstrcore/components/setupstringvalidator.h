#ifndef SETUPSTRINGVALIDATOR_H
#define SETUPSTRINGVALIDATOR_H

#include "instrcore_export.h"

#include <QString>
#include <QStringList>

class SetupMapItem;
class SetupMapMapItem;

// Decides whether a text is acceptable: a key of a map setting, a text in or not in a list, a
// text of bounded length, a file name or a JSON document. The process sets the field its type
// needs; the validator owns none of the objects it points to.
class INSTRCORE_EXPORT SetupStringValidator
{
public:
    // Of type int: a number that names no kind is a value the validator refuses, not undefined.
    enum t_validator : int {
        VALIDATE_MAP_KEY = 1,
        VALIDATE_NOT_IN_LIST = 2,
        VALIDATE_IN_LIST = 3,
        VALIDATE_MAX_LENGTH = 4,
        VALIDATE_FILE_NAME = 5,
        VALIDATE_JSON = 6,
        VALIDATE_MAP_MAP_KEY = 7
    };

    explicit SetupStringValidator(SetupStringValidator::t_validator type);
    virtual ~SetupStringValidator();

    virtual bool isValid(QString const &text);

    t_validator validatorType;
    SetupMapItem *mapItem = nullptr;
    SetupMapMapItem *mapMapItem = nullptr;
    QStringList *stringList = nullptr;
    int maxLength = 0;
};

#endif
