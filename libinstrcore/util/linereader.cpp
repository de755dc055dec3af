#include "linereader.h"

#include <QIODevice>

#include <algorithm>

namespace {
const qint64 chunkSize = 64 * 1024;
}

LineReader::LineReader(QIODevice *device)
    : m_device(device)
{
}

bool LineReader::atEnd() const
{
    return m_device->atEnd();
}

bool LineReader::readLine(QByteArray &line, qint64 maxBytes, bool *truncated)
{
    line.clear();
    if (truncated)
        *truncated = false;
    if (m_device->atEnd())
        return false;
    char buffer[chunkSize];
    bool complete = false;
    bool readSomething = false;
    bool full = false;
    // Text mode drops every carriage return, as a text stream on the device would see it.
    const bool textMode = m_device->openMode() & QIODevice::Text;
    while (!complete) {
        const qint64 n = m_device->readLine(buffer, chunkSize);
        if (n <= 0)
            break;
        readSomething = true;
        qint64 length = n;
        if (buffer[length - 1] == '\n') {
            complete = true;
            --length;
        }
        if (textMode)
            length = std::remove(buffer, buffer + length, '\r') - buffer;
        if (full)
            continue;
        if (maxBytes > 0 && line.size() + length > maxBytes) {
            line.append(buffer, int(maxBytes - line.size()));
            if (truncated)
                *truncated = true;
            full = true;  // the rest of this line is read and dropped
            continue;
        }
        line.append(buffer, int(length));
    }
    return readSomething;
}

bool LineReader::skipLine()
{
    if (m_device->atEnd())
        return false;
    char buffer[chunkSize];
    for (;;) {
        const qint64 n = m_device->readLine(buffer, chunkSize);
        if (n <= 0)
            return true;
        if (buffer[n - 1] == '\n')
            return true;
    }
}
