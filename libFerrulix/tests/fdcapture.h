// Captures what the library writes to a standard file descriptor (stdout or stderr) until
// text() is called (or the object ends); text() ends the capture and gives what was written.
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class FdCapture {
public:
    explicit FdCapture(int fd = 1) : m_fd(fd)
    {
        std::fflush(nullptr);
        m_file.open();
        m_saved = dup(m_fd);
        dup2(m_file.handle(), m_fd);
    }
    ~FdCapture() { restore(); }

    QByteArray text()
    {
        restore();
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }

    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(nullptr);
        dup2(m_saved, m_fd);
        close(m_saved);
        m_saved = -1;
    }

private:
    int m_fd;
    int m_saved = -1;
    QTemporaryFile m_file;
};
