#ifndef LINEREADER_H
#define LINEREADER_H

#include "instrcore_export.h"

#include <QByteArray>

class QIODevice;

// Reads the text lines of an open device one at a time. On a device opened in text mode every
// carriage return is dropped (a "\r\n" line end included), as a text stream there would see it. A caller that only needs the start of
// a line (a name to look up, a key to compare) keeps at most that many bytes: the rest of the
// line is read in small pieces and dropped, so an overlong line never sits in memory whole.
class INSTRCORE_EXPORT LineReader
{
public:
    explicit LineReader(QIODevice *device);

    // True when nothing is left to read.
    bool atEnd() const;

    // Reads the next line into `line`, without its line end. With maxBytes above 0 at most
    // that many bytes are kept and *truncated (when given) tells whether the line was longer.
    // Returns false when no line could be read (end of the device or a read error).
    bool readLine(QByteArray &line, qint64 maxBytes = 0, bool *truncated = nullptr);

    // Reads the next line and drops it.
    bool skipLine();

private:
    QIODevice *m_device;
};

#endif
