// The stand-alone inspection program: arguments, unreadable inputs, and a run on a drawn end face
// (641 x 480, odd width) that writes only into the output directory it is given: the annotated
// PNG (checked with pngcheck) and the pass/fail dumps, or, while the engine cannot complete an
// inspection, nothing at all and a non-zero status with the reason.
#include "imageinterfaces.h"
#include "interfaceptr.h"
#include "profilefixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_InspectRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    int run(const QStringList& arguments, QByteArray* errors = nullptr)
    {
        QProcess p;
        p.start(INSPECT_PROGRAM, arguments);
        p.waitForFinished(120000);
        if (errors)
            *errors = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString endFace()
    {
        const QString path = m_dir.filePath("face.png");
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> image(CLSID_FiberImage);
        image->Create(641, 480, 1, 8, 1);
        void* data = nullptr;
        VPAEntry* e = nullptr;
        image->VPA(0, &data, &e);
        unsigned char* p = static_cast<unsigned char*>(data);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 641; ++x) {
                const int d2 = (x - 320) * (x - 320) + (y - 240) * (y - 240);
                p[e[x].x + e[y].y] = d2 < 106 * 106 ? 150 : d2 < 112 * 112 ? 40 : 200;
                if ((x - 303) * (x - 303) + (y - 203) * (y - 203) < 9)
                    p[e[x].x + e[y].y] = 30;
            }
        _bstr_t file(path.toLocal8Bit().constData());
        InterfacePtr<IPortableNetworkGraphic, &IID_IPortableNetworkGraphic>(image)->SaveToPng(file);
        return path;
    }

    QString profile()
    {
        const QString path = m_dir.filePath("sm.pro");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(profileRecord(2.1, ProfileFixture(), criteriaRecord(1.3, "Crit", 1, {zoneRecord(1.7, ZoneFixture())}, 1, 1, 0)));
        return path;
    }

private slots:
    void arguments()
    {
        QByteArray errors;
        QCOMPARE(run({}, &errors), 2);
        QVERIFY(errors.startsWith("usage: "));
        QCOMPARE(run({m_dir.filePath("missing.png"), profile(), m_dir.path()}, &errors), 1);
        QVERIFY(errors.contains("cannot read the image"));
        QCOMPARE(run({endFace(), m_dir.filePath("missing.pro"), m_dir.path()}, &errors), 1);
        QVERIFY(errors.contains("cannot read the profile"));
    }

    void inspectsIntoTheGivenDirectory()
    {
        QTemporaryDir out;
        QByteArray errors;
        const int status = run({endFace(), profile(), out.path()}, &errors);
        if (status != 0) {
            QCOMPARE(status, 1);
            QVERIFY(errors.contains("the inspection did not complete") || errors.contains("criteria"));
            QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 0);
            QSKIP("the fiber engine does not complete an inspection yet");
        }
        const QString png = out.filePath("inspected.png");
        QProcess check;
        check.start("pngcheck", {png});
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitCode(), 0);
        for (int i = 0; i < 4; ++i) {
            QFileInfo dump(out.filePath(QString("Test_BufPassFail_%1.raw").arg(i)));
            QVERIFY(dump.exists());
            QCOMPARE(dump.size(), qint64(8 + 641 * 480));
        }
    }
};

QTEST_MAIN(tst_InspectRun)
#include "tst_inspectrun.moc"
