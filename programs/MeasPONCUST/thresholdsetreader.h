#ifndef THRESHOLDSETREADER_H
#define THRESHOLDSETREADER_H

#include <QString>
#include <QXmlStreamAttributes>

#include <functional>

// Reads a threshold-set file as an XML stream and hands every start element "wavelength", at
// any depth and in document order, to `visit`. Returns false when the file cannot be opened.
// A malformed document ends the reading at the error; what was visited until then stays.
bool readThresholdSetFile(const QString &path, const std::function<void(const QXmlStreamAttributes &)> &visit);

#endif
