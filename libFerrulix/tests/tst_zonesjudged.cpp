// Which zones an inspection looked into: at "High" the engine searches the glass only, so a zone
// around the glass that begins at the cladding's edge (zone D, the contact zone) says in the
// detailed result that it was not inspected; at "Low" it is judged. Every other zone's element
// stays as it was (no "Inspected" child).
#include "profiles/passfailapi.h"
#include "tests/endfacefixtures.h"
#include "tests/fdcapture.h"
#include "tests/iecprofiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using endfacefixtures::Disc;
using endfacefixtures::Face;

namespace {

// The faces of the rows (the folder's tests share one unit: no meta type of the face here).
Face zoneInspectionFace(int row)
{
    switch (row) {
    case 1:
        return endfacefixtures::SmFace("sm-d-pit-15", {Disc(0, 90, 15)});
    case 2:
        return endfacefixtures::MmFace("mm-d-pit-35", {Disc(0, 90, 35)});
    case 3:
    case 4:
    case 5:
    case 6: {
        // a ferrule textured by 25 to 30 levels (the sweep's speckled faces whose grains joined
        // into chains of 10 to 12 um), clean or with a pit 95 um from the centre
        const int seeds[] = {771, 784, 771, 784};
        Face face = endfacefixtures::Sweep("sm-clean-speckled-ferrule", uint32_t(seeds[row - 3])).face;
        const double a = (row == 5 ? 30 : 200) * M_PI / 180, r = 95;
        if (row == 5)
            face.defects.push_back(Disc(r * std::cos(a), r * std::sin(a), 15, -40));
        if (row == 6)
            face.defects.push_back(Disc(r * std::cos(a), r * std::sin(a), 11, -60));
        return face;
    }
    default:
        return endfacefixtures::SmFace("sm-clean");
    }
}

// Per zone of a DetailedInspectionResult: "P" or "F", followed by "-" when it says it was not
// inspected; the zones joined by blanks.
QByteArray zoneStates(const QByteArray &detailed)
{
    QXmlStreamReader xml(detailed);
    QList<QByteArray> zones;
    bool inZone = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("InspectionZone")) {
            inZone = true;
            zones << QByteArray();
        } else if (xml.isStartElement() && inZone && xml.name() == QLatin1String("Passes")) {
            zones.last() += xml.readElementText() == QLatin1String("true") ? 'P' : 'F';
        } else if (xml.isStartElement() && inZone && xml.name() == QLatin1String("Inspected")) {
            if (xml.readElementText() == QLatin1String("false"))
                zones.last() += '-';
        } else if (xml.isEndElement() && xml.name() == QLatin1String("InspectionZone")) {
            inZone = false;
        }
    }
    QByteArray out;
    for (const QByteArray &z : zones)
        out += (out.isEmpty() ? "" : " ") + z;
    return out;
}

} // namespace

class tst_ZonesJudged : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray write(const char *name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName().toLocal8Bit();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PassFailAPI_SetConfigLocation(SHIPPED_TABLE "/");
    }

    void zones_data()
    {
        // 0 clean single-mode, 1 a 15 um pit in D, 2 multimode, a 35 um pit in D, 3 to 6 a textured
        // ferrule, clean or with a pit in D
        QTest::addColumn<int>("face");
        QTest::addColumn<QByteArray>("magnification");
        QTest::addColumn<QByteArray>("zones");
        QTest::newRow("SM clean, High") << 0 << QByteArray("High") << QByteArray("P P P P-");
        QTest::newRow("SM clean, Low") << 0 << QByteArray("Low") << QByteArray("P P P P");
        // a 15 um pit in zone D: not looked for at High (never shown as passed), failed at Low
        QTest::newRow("SM D 15 um pit, High") << 1 << QByteArray("High") << QByteArray("P P P P-");
        QTest::newRow("SM D 15 um pit, Low") << 1 << QByteArray("Low") << QByteArray("P P P F");
        QTest::newRow("MM D 35 um pit, High") << 2 << QByteArray("High") << QByteArray("P P P P-");
        // a textured ferrule: its grains are no dirt, a pit on it is
        QTest::newRow("SM textured ferrule, clean, Low") << 3 << QByteArray("Low") << QByteArray("P P P P");
        QTest::newRow("SM textured ferrule, clean, Low, other seed") << 4 << QByteArray("Low") << QByteArray("P P P P");
        QTest::newRow("SM textured ferrule, D 15 um pit of 40 levels, Low") << 5 << QByteArray("Low") << QByteArray("P P P F");
        QTest::newRow("SM textured ferrule, D 11 um pit of 60 levels, Low") << 6 << QByteArray("Low") << QByteArray("P P P F");
    }
    void zones()
    {
        QFETCH(int, face);
        const bool multimode = face == 2;
        const Face drawn = zoneInspectionFace(face);
        QFETCH(QByteArray, magnification);
        QFETCH(QByteArray, zones);
        const QByteArray profile = write(multimode ? "mm.pro" : "sm.pro", multimode ? iecprofiles::Mm() : iecprofiles::SmUpc());
        FdCapture quiet(1);
        FdCapture errors(2);
        QCOMPARE(PassFailAPI_LoadProfile(profile), 1);
        QCOMPARE(PassFailAPI_UpdateProfile("UMPerPixel", drawn.umPerPixel), 1);
        QCOMPARE(PassFailAPI_UpdateProfile("Magnification", magnification.constData()), 1);
        const std::vector<unsigned char> frame = drawn.Render();
        char *detailed = nullptr;
        char *raw = nullptr;
        QCOMPARE(PassFailAPI_Exec(drawn.width, drawn.height, 1, frame.data(), nullptr, &detailed, &raw), 1);
        const QByteArray document(detailed);
        delete[] detailed;
        delete[] raw;
        QCOMPARE(zoneStates(document), zones);
        // Only a zone that was not inspected has the element.
        QCOMPARE(document.count("<Inspected>"), zones.count('-'));
    }
};

QTEST_APPLESS_MAIN(tst_ZonesJudged)
#include "tst_zonesjudged.moc"
