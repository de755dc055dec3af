// File and memory streams.
#include "runtime/filestream.h"
#include "runtime/interfaceptr.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

typedef InterfacePtr<IStream, &IID_IStream> StreamPtr;

namespace {
_LARGE_INTEGER distance(int64_t n)
{
    _LARGE_INTEGER d;
    d.QuadPart = n;
    return d;
}
}

class tst_Streams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fileStream_openAndTruncate()
    {
        QByteArray path = m_dir.filePath("a.bin").toLocal8Bit();
        QCOMPARE(CFileStream::CreateInputStream(path), nullptr);
        {
            StreamPtr out(static_cast<IStream*>(CFileStream::CreateOutputStream(path)));
            QVERIFY(out);
            uint32_t written = 0;
            QCOMPARE(out->Write("12345", 5, &written), S_OK);
            QCOMPARE(written, 5u);
        }
        struct stat info;
        QCOMPARE(stat(path.constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        {
            StreamPtr out(static_cast<IStream*>(CFileStream::CreateOutputStream(path)));
        }
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(path)).size(), 0);
    }

    void fileStream_shortReads()
    {
        QByteArray path = m_dir.filePath("b.bin").toLocal8Bit();
        QFile f(QString::fromLocal8Bit(path));
        f.open(QIODevice::WriteOnly);
        f.write("abcde");
        f.close();
        StreamPtr in(static_cast<IStream*>(CFileStream::CreateInputStream(path)));
        QVERIFY(in);
        char buffer[8];
        uint32_t read = 99;
        QCOMPARE(in->Read(buffer, 8, &read), S_FALSE);
        QCOMPARE(read, 5u);
        QCOMPARE(in->Read(buffer, 8, &read), S_FALSE);
        QCOMPARE(read, 0u);
        _ULARGE_INTEGER position;
        QCOMPARE(in->Seek(distance((int64_t(1) << 32) + 1), 0, &position), S_OK);
        QCOMPARE(position.QuadPart, uint64_t(1));
        QCOMPARE(in->Read(buffer, 2, &read), S_OK);
        QCOMPARE(QByteArray(buffer, 2), QByteArray("bc"));
        QCOMPARE(in->Seek(CLARGE_INTEGER(-4), 2, &position), S_OK);
        QCOMPARE(position.QuadPart, uint64_t(1));
        position.QuadPart = 77;
        QCOMPARE(in->Seek(distance(0), 3, &position), E_STREAM_INVALIDFUNCTION);
        QCOMPARE(position.QuadPart, uint64_t(77));
        // A descriptor that cannot seek reports the position -1.
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        StreamPtr piped(static_cast<IStream*>(new CFileStream(fds[0], true)));
        close(fds[1]);
        QCOMPARE(piped->Seek(distance(0), 0, &position), S_OK);
        QCOMPARE(position.QuadPart, ~uint64_t(0));
    }

    void queryInterface_onlyStreamAndUnknown()
    {
        StreamPtr memory(static_cast<IStream*>(CMemoryStream::CreateOutputStream()));
        void* out = reinterpret_cast<void*>(1);
        QCOMPARE(memory->QueryInterface(IID_ISequentialStream, &out), E_NOINTERFACE);
        QCOMPARE(out, nullptr);
        const _GUID copy = IID_IStream;
        QCOMPARE(memory->QueryInterface(copy, &out), S_OK);
        QCOMPARE(out, static_cast<void*>(static_cast<IStream*>(memory)));
        QCOMPARE(memory->Release(), 1u);
    }

    void memoryStream_roundTripAndSeek()
    {
        StreamPtr m(static_cast<IStream*>(CMemoryStream::CreateOutputStream()));
        QCOMPARE(m->Write("0123456789", 10, nullptr), S_OK);
        _ULARGE_INTEGER position;
        QCOMPARE(m->Seek(CLARGE_INTEGER(0), 0, &position), S_OK);
        char buffer[16];
        uint32_t read = 0;
        QCOMPARE(m->Read(buffer, 10, &read), S_OK);
        QCOMPARE(read, 10u);
        QCOMPARE(QByteArray(buffer, 10), QByteArray("0123456789"));
        QCOMPARE(m->Seek(CLARGE_INTEGER(-4), 2, &position), S_OK);
        QCOMPARE(position.QuadPart, uint64_t(10));
        QCOMPARE(m->Seek(CLARGE_INTEGER(-3), 1, &position), S_OK);
        QCOMPARE(position.QuadPart, uint64_t(7));
        QCOMPARE(m->Seek(CLARGE_INTEGER(2), 7, &position), S_OK);
        QCOMPARE(position.QuadPart, uint64_t(7));
    }

    void memoryStream_writeBeyondEndGrows()
    {
        CMemoryStream* raw = CMemoryStream::CreateOutputStream();
        StreamPtr m(static_cast<IStream*>(raw));
        m->Seek(CLARGE_INTEGER(20), 0, nullptr);
        uint32_t written = 0;
        QCOMPARE(m->Write("abcd", 4, &written), S_OK);
        QCOMPARE(written, 4u);
        QCOMPARE(raw->Buffer().size(), 24);
    }

    void memoryStream_readPastEndIsShort()
    {
        StreamPtr m(static_cast<IStream*>(CMemoryStream::CreateOutputStream()));
        m->Write("abc", 3, nullptr);
        m->Seek(CLARGE_INTEGER(1), 0, nullptr);
        char buffer[8] = {0};
        uint32_t read = 99;
        QCOMPARE(m->Read(buffer, 8, &read), S_OK);
        QCOMPARE(read, 2u);
        QCOMPARE(QByteArray(buffer, 2), QByteArray("bc"));
        _ULARGE_INTEGER position;
        m->Seek(CLARGE_INTEGER(0), 1, &position);
        QCOMPARE(position.QuadPart, uint64_t(3));
        QCOMPARE(m->Read(buffer, 4, &read), S_OK);
        QCOMPARE(read, 0u);
        m->Seek(CLARGE_INTEGER(100), 0, nullptr);
        QCOMPARE(m->Read(buffer, 4, &read), S_OK);
        QCOMPARE(read, 0u);
    }

    void largeInteger()
    {
        _LARGE_INTEGER d = CLARGE_INTEGER(-1);
        QCOMPARE(d.QuadPart, int64_t(-1));
        QCOMPARE(d.u.LowPart, 0xFFFFFFFFu);
        QCOMPARE(d.u.HighPart, -1);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_APPLESS_MAIN(tst_Streams)
#include "tst_streams.moc"
