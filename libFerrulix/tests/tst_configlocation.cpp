// The configuration location, the look-up of configuration files and the path splitter.
#include "runtime/configlocation.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

class tst_ConfigLocation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = QDir(m_dir.path()).absolutePath().toLocal8Bit() + "/";
        QDir(m_dir.path()).mkpath("D/E");
        QDir(m_dir.path()).mkpath("work");
    }
    void cleanup()
    {
        SetConfigLocation(nullptr);
        QFile::remove(m_dir.filePath("D/E/Sensitivity.xml"));
        QFile::remove(m_dir.filePath("D/Sensitivity.xml"));
    }

    void noLocation_searchesNothing()
    {
        // A file in the working directory is never picked up.
        QString old = QDir::currentPath();
        QDir::setCurrent(m_dir.filePath("work"));
        touch("work/Sensitivity.xml");
        QCOMPARE(QByteArray(LocateConfigFile("Sensitivity.xml")), QByteArray(""));
        SetConfigLocation("nodir");
        QCOMPARE(QByteArray(GetConfigLocation()), QByteArray(""));
        QCOMPARE(QByteArray(LocateConfigFile("Sensitivity.xml")), QByteArray(""));
        QDir::setCurrent(old);
    }

    void lookup_data()
    {
        QTest::addColumn<QByteArray>("location"); // below the temporary root
        QTest::addColumn<bool>("inE");
        QTest::addColumn<bool>("inD");
        QTest::addColumn<QByteArray>("expected"); // below the root, "" for none
        QTest::newRow("directory, file there") << QByteArray("D/E/") << true << true << QByteArray("D/E/Sensitivity.xml");
        QTest::newRow("directory, file above") << QByteArray("D/E/") << false << true << QByteArray("D/Sensitivity.xml");
        QTest::newRow("directory, no file") << QByteArray("D/E/") << false << false << QByteArray("");
        QTest::newRow("file path") << QByteArray("D/E/f") << true << false << QByteArray("D/E/Sensitivity.xml");
    }
    void lookup()
    {
        QFETCH(QByteArray, location);
        QFETCH(bool, inE);
        QFETCH(bool, inD);
        QFETCH(QByteArray, expected);
        if (inE)
            touch("D/E/Sensitivity.xml");
        if (inD)
            touch("D/Sensitivity.xml");
        QCOMPARE(QByteArray(SetConfigLocation(m_root + location)), m_root + location);
        QCOMPARE(QByteArray(GetConfigLocation()), m_root + "D/E/");
        QCOMPARE(QByteArray(LocateConfigFile("Sensitivity.xml")), expected.isEmpty() ? expected : m_root + expected);
    }

    // The probe library names the instrument's directory; outside the instrument it lies below
    // the instrument root.
    void instrumentPathBelowTheRoot()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("brellis/storage/Scope/PassFail"));
        touch("brellis/storage/Scope/PassFail/Sensitivity.xml");
        qputenv("INSTR_ROOT", m_root);
        SetConfigLocation("/brellis/storage/Scope/PassFail/");
        const QByteArray found(LocateConfigFile("Sensitivity.xml"));
        qunsetenv("INSTR_ROOT");
        QCOMPARE(found, m_root + "brellis/storage/Scope/PassFail/Sensitivity.xml");
        QFile::remove(m_dir.filePath("brellis/storage/Scope/PassFail/Sensitivity.xml"));
    }

    void singleSlashLocation()
    {
        SetConfigLocation("/");
        QCOMPARE(QByteArray(GetConfigLocation()), QByteArray("/"));
        QCOMPARE(QByteArray(LocateConfigFile("proc")), QByteArray("/proc"));
    }

    void splitPath()
    {
        CSplitPath split("D/name.tar.gz");
        QCOMPARE(QByteArray(split.m_directory), QByteArray("D/"));
        QCOMPARE(QByteArray(split.m_baseName), QByteArray("name.tar"));
        QCOMPARE(QByteArray(split.m_extension), QByteArray("gz"));
        QCOMPARE(QByteArray(split.m_resultDirectory), QByteArray("D/"));
    }

    void upOne_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("up");
        QTest::newRow("/a/b/") << QByteArray("/a/b/x") << QByteArray("/a/");
        QTest::newRow("a/") << QByteArray("a/x") << QByteArray("a/");
        QTest::newRow("/") << QByteArray("/x") << QByteArray("/");
    }
    void upOne()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, up);
        CSplitPath split(path);
        split.UpOne();
        QCOMPARE(QByteArray(split.m_resultDirectory), up);
    }

    void exeName()
    {
        char buffer[4096];
        const char* name = getexename(buffer, sizeof buffer);
        QVERIFY(name);
        // The running executable (a test bundle holds several tests).
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(name)).canonicalFilePath(),
                 QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        size_t length = strlen(name);
        errno = 0;
        QCOMPARE(getexename(buffer, unsigned(length)), nullptr);
        QCOMPARE(errno, ERANGE);
        QVERIFY(getexename(buffer, unsigned(length + 1)));
    }

private:
    void touch(const char* relative)
    {
        QFile f(m_dir.filePath(QString::fromLatin1(relative)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    QByteArray m_root;
};

QTEST_APPLESS_MAIN(tst_ConfigLocation)
#include "tst_configlocation.moc"
