#include "setupstringvalidator.h"

#include "filenamerules.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

SetupStringValidator::SetupStringValidator(SetupStringValidator::t_validator type)
    : validatorType(type)
{
}

SetupStringValidator::~SetupStringValidator() = default;

bool SetupStringValidator::isValid(QString const &text)
{
    switch (validatorType) {
    case VALIDATE_MAP_KEY:
        return mapItem && mapItem->getAllKeys().contains(text);
    case VALIDATE_NOT_IN_LIST:
        return stringList && !stringList->contains(text);
    case VALIDATE_IN_LIST:
        return stringList && stringList->contains(text);
    case VALIDATE_MAX_LENGTH:
        return text.length() <= maxLength;
    case VALIDATE_FILE_NAME:
        return FileNameRules::evaluateFileName(text);
    case VALIDATE_JSON: {
        QJsonParseError error;
        QJsonDocument::fromJson(text.toUtf8(), &error);
        return error.error == QJsonParseError::NoError;
    }
    case VALIDATE_MAP_MAP_KEY:
        return mapMapItem && mapMapItem->getAllKeys().contains(text);
    }
    qDebug() << "SetupStringValidator doesn't support type " << int(validatorType);
    return false;
}
