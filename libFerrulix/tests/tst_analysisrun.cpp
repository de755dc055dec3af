// The stand-alone inspection program: arguments, unreadable inputs, and a run on a drawn end face
// (641 x 480, odd width) with the shipped tuning table that writes into the output directory it
// is given: the annotated PNG (checked with pngcheck) and the pass/fail dumps.
#include "tests/defectfacetestutil.h"
#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "tests/profilefixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

    // The drawn face of the engine's tests (0.5 um a pixel) with one dark particle, 641 wide.
    QString endFace()
    {
        const QString path = m_dir.filePath("face.png");
        endface::Face f;
        f.width = 641;
        f.gx = f.hx = 318.4;
        f.gy = f.hy = 243.2;
        f.ferrule = 200;
        f.hole = 65;
        f.cladding = 90;
        f.core = 70;
        f.hr = 129;
        f.noise = 2.0;
        f.particles = {{f.gx + 40, f.gy - 30, 4, 45}};
        const std::vector<double> levels = f.Render();
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> image(CLSID_FiberImage);
        image->Create(f.width, f.height, 1, 8, 1);
        void* data = nullptr;
        VPAEntry* e = nullptr;
        image->VPA(0, &data, &e);
        unsigned char* p = static_cast<unsigned char*>(data);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                p[e[x].x + e[y].y] = uint8_t(std::min(255.0, std::max(0.0, std::round(levels[size_t(y) * f.width + x]))));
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
        const int status = run({endFace(), profile(), out.path(), SHIPPED_TABLE}, &errors);
        QVERIFY2(status == 0, errors.constData());
        const QString png = out.filePath("inspected.png");
        QProcess check;
        check.start("pngcheck", {"-t", png});
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitCode(), 0);
        const QByteArray texts = check.readAllStandardOutput();
        QVERIFY2(texts.contains("InspectionResult"), texts.constData());
        QVERIFY(texts.contains("Source"));
        for (int i = 0; i < 4; ++i) {
            QFileInfo dump(out.filePath(QString("Test_BufPassFail_%1.raw").arg(i)));
            QVERIFY(dump.exists());
            QCOMPARE(dump.size(), qint64(8 + 641 * 480));
        }
    }
};

QTEST_MAIN(tst_InspectRun)
#include "tst_analysisrun.moc"
