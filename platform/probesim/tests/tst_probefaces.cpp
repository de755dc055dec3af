// The probe emulator's end-face pictures drawn from the analysis library's test faces: the face
// chosen by name is drawn at the picture's resolution, an unknown name is refused, and without a
// face the plain fiber stays.
#include "probepeer.h"
#include "tests/endfacefixtures.h"

#include <QTest>

class tst_ProbeFaces : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_GUILESS_MAIN(tst_ProbeFaces)
#include "tst_probefaces.moc"
