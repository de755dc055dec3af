// The probe emulator's end-face pictures drawn from the analysis library's test faces: the face
// chosen by name is drawn at the picture's resolution, an unknown name is refused, and without a
// face the plain fiber stays. The defects the probe's inspection finds are labelled in the
// feature map where the host places the high-magnification pixels, with report entries to match.
#include "probepeer.h"
#include "tests/endfacefixtures.h"

#include <QTest>

namespace {
using Blobs = QVector<QVector<int>>; // class, x, y, width, height in a 40 x 30 mask
using Codes = QVector<QVector<int>>; // column, row, code of the 640 x 480 map

int codeAt(const QByteArray &map, int c, int r)
{
    const int k = 14 + 2 * (r * 640 + c);
    return uchar(map[k]) | uchar(map[k + 1]) << 8;
}
} // namespace

class tst_ProbeFaces : public QObject {
    Q_OBJECT

private slots:
    // The program's control socket lines: each changes the running emulator or is refused.
    void controlLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("fault");
        QTest::newRow("failing face") << "face sm-b-pit-6" << "OK" << int(ProbePeer::Fault::None);
        QTest::newRow("unknown face") << "face sm-nothing" << "ERROR no such face" << int(ProbePeer::Fault::None);
        QTest::newRow("scripted pit") << "defects disc:0:-40:7" << "OK" << int(ProbePeer::Fault::None);
        QTest::newRow("bad script") << "defects disc:x" << "ERROR defects not understood" << int(ProbePeer::Fault::None);
        QTest::newRow("fault") << "fault crash" << "OK" << int(ProbePeer::Fault::Crash);
        QTest::newRow("unknown fault") << "fault melt" << "ERROR unknown fault mode" << int(ProbePeer::Fault::None);
        QTest::newRow("video start out of range") << "video-start 10001" << "ERROR video-start takes 0 to 10000 ms"
                                                  << int(ProbePeer::Fault::None);
        QTest::newRow("unlock delay not a number") << "unlock-delay soon" << "ERROR unlock-delay takes 0 to 10000 ms"
                                                   << int(ProbePeer::Fault::None);
        QTest::newRow("still delay out of range") << "still-delay 10001" << "ERROR still-delay takes 0 to 10000 ms"
                                                  << int(ProbePeer::Fault::None);
        QTest::newRow("negative lines to drop") << "drop-first -1" << "ERROR drop-first takes 0 to 100 lines"
                                                << int(ProbePeer::Fault::None);
        QTest::newRow("unknown command") << "rm -rf /" << "ERROR unknown command" << int(ProbePeer::Fault::None);
    }
    void controlLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, answer);
        QFETCH(int, fault);
        ProbePeer peer;
        const QByteArray plain = peer.pictureContent(3, 1, 500, true);
        QCOMPARE(peer.control(line), answer);
        QCOMPARE(int(peer.fault()), fault);
        // A face or script taken draws another picture; a refused one leaves it.
        const bool drawn = answer == "OK" && !line.startsWith("fault");
        QCOMPARE(peer.pictureContent(3, 1, 500, true) != plain, drawn);
    }
    void drawsTheNamedFace_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("resolutionNm");
        QTest::newRow("pit, 0.5 um a pixel") << QByteArray("sm-b-pit-6") << 500;
        QTest::newRow("dark scratch, the probe's high magnification") << QByteArray("sm-b-dark-scratch") << 740;
    }
    void drawsTheNamedFace()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, resolutionNm);
        ProbePeer peer;
        QVERIFY(peer.setFace(name));
        const QByteArray picture = peer.pictureContent(3, 1, resolutionNm, true);
        endfacefixtures::Face face;
        QVERIFY(endfacefixtures::FindFace(name.toStdString(), &face));
        face.umPerPixel = resolutionNm / 1000.0;
        const std::vector<unsigned char> drawn = face.Render();
        QCOMPARE(picture.size(), 14 + int(drawn.size()));
        QVERIFY(picture.mid(14) == QByteArray(reinterpret_cast<const char*>(drawn.data()), int(drawn.size())));
        // the header is the probe's, whatever is drawn
        QCOMPARE(int(picture[0]), 3);
        QCOMPARE(int(uchar(picture[8])) | int(uchar(picture[9])) << 8, resolutionNm);
        // drawn once: the second picture is the same
        QCOMPARE(peer.pictureContent(4, 1, resolutionNm, true).mid(14), picture.mid(14));
    }

    void unknownNamesAndThePlainFiber()
    {
        ProbePeer peer;
        const QByteArray plain = peer.pictureContent(1, 1, 740, true);
        QVERIFY(!peer.setFace("no-such-face"));
        QCOMPARE(peer.pictureContent(1, 1, 740, true), plain);
        QVERIFY(peer.setFace("sm-clean"));
        QVERIFY(peer.pictureContent(1, 1, 740, true) != plain);
        QVERIFY(peer.setFace(""));
        QCOMPARE(peer.pictureContent(1, 1, 740, true), plain);
        QVERIFY(ProbePeer::faceNames().contains("sm-cut-by-frame"));
    }

    void labelsTheJudgedDefects_data()
    {
        QTest::addColumn<Blobs>("blobs");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("first");
        QTest::addColumn<QByteArray>("particles");
        QTest::addColumn<Codes>("codes");
        QTest::newRow("failing dirt, passing chip") << Blobs{{2, 4, 4, 3, 3}, {4, 20, 10, 2, 2}} << 320 << 5
            << QByteArray("<Particle Kind=\"Dirt\"><Label>5</Label><AreaUM2>4.9284</AreaUM2><Passes>false</Passes></Particle>"
                          "<Particle Kind=\"Crack/Chip\"><Label>6</Label><AreaUM2>2.1904</AreaUM2><Passes>true</Passes></Particle>")
            << Codes{{162, 122, 5}, {163, 123, 5}, {164, 123, 0}, {170, 125, 6}, {171, 125, 0}, {170, 126, 0}};
        QTest::newRow("touching classes stay apart, labels from 2") << Blobs{{1, 4, 4, 2, 1}, {8, 6, 4, 1, 1}} << 320 << 0
            << QByteArray("<Particle Kind=\"Dirt\"><Label>2</Label><AreaUM2>1.0952</AreaUM2><Passes>true</Passes></Particle>"
                          "<Particle Kind=\"Crack/Chip\"><Label>3</Label><AreaUM2>0.5476</AreaUM2><Passes>false</Passes></Particle>")
            << Codes{{162, 122, 2}, {163, 122, 3}};
        QTest::newRow("diagonal neighbours are one defect") << Blobs{{2, 4, 4, 1, 1}, {2, 5, 5, 1, 1}, {2, 6, 6, 1, 1}} << 320 << 9
            << QByteArray("<Particle Kind=\"Dirt\"><Label>9</Label><AreaUM2>1.6428</AreaUM2><Passes>false</Passes></Particle>")
            << Codes{{162, 122, 9}, {162, 122, 9}, {163, 123, 9}};
        QTest::newRow("no label past 16 bits") << Blobs{{2, 4, 4, 1, 1}, {2, 30, 20, 1, 1}} << 320 << 65535
            << QByteArray("<Particle Kind=\"Dirt\"><Label>65535</Label><AreaUM2>0.5476</AreaUM2><Passes>false</Passes></Particle>")
            << Codes{{162, 122, 65535}, {175, 130, 0}};
        QTest::newRow("pixels off the map are listed, not placed") << Blobs{{2, 1, 1, 1, 1}} << -7 << 4
            << QByteArray("<Particle Kind=\"Dirt\"><Label>4</Label><AreaUM2>0.5476</AreaUM2><Passes>false</Passes></Particle>")
            << Codes{{0, 120, 0}, {639, 120, 0}};
    }
    void labelsTheJudgedDefects()
    {
        QFETCH(Blobs, blobs);
        QFETCH(int, dx);
        QFETCH(int, first);
        QFETCH(QByteArray, particles);
        QFETCH(Codes, codes);
        ProbePeer peer;
        QByteArray mask(40 * 30, '\0');
        for (const QVector<int> &b : blobs)
            for (int y = b[2]; y < b[2] + b[4]; ++y)
                for (int x = b[1]; x < b[1] + b[3]; ++x)
                    mask[y * 40 + x] = char(b[0]);
        QByteArray map = peer.pictureContent(1, 2, 740, false);
        const QByteArray before = map;
        QCOMPARE(ProbePeer::labelDefects(mask, 40, 30, 0.74, dx, 240, first, &map), particles);
        QCOMPARE(map.left(14), before.left(14));
        int labelled = 0;
        for (int k = 0; k < 640 * 480; ++k)
            labelled += map[14 + 2 * k] || map[15 + 2 * k];
        int expected = 0;
        for (const QVector<int> &c : codes)
            QCOMPARE(codeAt(map, c[0], c[1]), c[2]);
        // Every labelled map pixel stands for a defect pixel: never more than there are.
        for (const QVector<int> &b : blobs)
            expected += b[3] * b[4];
        QVERIFY(labelled <= expected);
        QVERIFY(dx < 0 ? labelled == 0 : labelled > 0);
    }

    // A face speckled all over: the report's entries stay within their bound, and every label in
    // the map has its entry.
    void manyDefectsStayWithinTheReportBound()
    {
        ProbePeer peer;
        QByteArray mask(640 * 480, '\0');
        for (int y = 0; y < 480; y += 2)
            for (int x = 0; x < 640; x += 2)
                mask[y * 640 + x] = 2;
        QByteArray map = peer.pictureContent(1, 2, 740, false);
        const QByteArray particles = ProbePeer::labelDefects(mask, 640, 480, 0.74, 320, 240, 2, &map);
        QVERIFY(particles.size() <= ProbePeer::kMaxLabelledReportBytes);
        const int entries = particles.count("<Particle ");
        QVERIFY(entries > 1000 && entries < 320 * 240);
        int largest = 0;
        for (int k = 0; k < 640 * 480; ++k)
            largest = qMax(largest, codeAt(map, k % 640, k / 640));
        QCOMPARE(largest, entries + 1);
        QVERIFY(particles.endsWith("<Label>" + QByteArray::number(largest) + "</Label><AreaUM2>0.5476</AreaUM2><Passes>false</Passes></Particle>"));
    }

    // Codes already in the map (the scripted squares) stay; a map or mask of the wrong size is
    // left alone.
    void keepsCodesAndRefusesWrongSizes()
    {
        ProbePeer peer;
        QByteArray mask(40 * 30, '\0');
        mask[4 * 40 + 4] = 2;
        QByteArray map = peer.pictureContent(1, 2, 740, false);
        map[14 + 2 * (122 * 640 + 162)] = 3;
        QVERIFY(!ProbePeer::labelDefects(mask, 40, 30, 0.74, 320, 240, 8, &map).isEmpty());
        QCOMPARE(codeAt(map, 162, 122), 3);

        const QByteArray still = peer.pictureContent(1, 1, 740, false);
        QByteArray copy = still;
        QVERIFY(ProbePeer::labelDefects(mask, 40, 30, 0.74, 320, 240, 8, &copy).isEmpty()); // one byte a pixel
        QCOMPARE(copy, still);
        QByteArray cut = peer.pictureContent(1, 2, 740, false).left(1000);
        const QByteArray cutBefore = cut;
        QVERIFY(ProbePeer::labelDefects(mask, 40, 30, 0.74, 320, 240, 8, &cut).isEmpty());
        QCOMPARE(cut, cutBefore);
        QVERIFY(ProbePeer::labelDefects(mask.left(100), 40, 30, 0.74, 320, 240, 8, &map).isEmpty());
        QVERIFY(ProbePeer::labelDefects(mask, 40, 30, 0.74, 320, 240, 8, nullptr).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ProbeFaces)
#include "tst_probefaces.moc"
