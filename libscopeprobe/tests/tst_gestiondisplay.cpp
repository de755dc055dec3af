// The probe library's drawing layer: the free drawing functions and the memory mode on pictures
// the test owns, and the X mode on a real X server (Xvfb), whose window is saved as a PNG.
#include <QDir>
#include <QImage>
#include <QTest>

#include "xvfbserver.h"

#include "gestiondisplay.h"

#include <vector>

namespace {
const tPixelRGB24 kRouge{255, 0, 0};

bool EstRouge(const tPixelRGB24& p) { return p.rouge == 255 && p.vert == 0 && p.bleu == 0; }

QList<QPoint> PointsRouges(const std::vector<tPixelRGB24>& image, int largeur)
{
    QList<QPoint> points;
    for (size_t i = 0; i < image.size(); ++i)
        if (EstRouge(image[i]))
            points << QPoint(int(i % size_t(largeur)), int(i / size_t(largeur)));
    return points;
}
} // namespace

class TstGestionDisplay : public QObject {
    Q_OBJECT
private slots:
    void colourNames_data();
    void colourNames();
    void lines_data();
    void lines();
    void circles();
    void focusQuality();
    void transfers();
    void memoryModeScreen();
    void memoryPixmaps();
    void xMode();
};

void TstGestionDisplay::colourNames_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<qulonglong>("valeur");
    QTest::newRow("rgb") << QByteArray("rgb:12/34/56") << qulonglong(0x563412);
    QTest::newRow("white, any case") << QByteArray("white") << qulonglong(0xFFFFFF);
    QTest::newRow("Blue") << QByteArray("Blue") << qulonglong(0xFF0000);
    QTest::newRow("unknown gives red") << QByteArray("Purple") << qulonglong(0x0000FF);
    QTest::newRow("cut rgb") << QByteArray("rgb:ff") << qulonglong(0xFF);
}

void TstGestionDisplay::colourNames()
{
    QFETCH(QByteArray, nom);
    QFETCH(qulonglong, valeur);
    QCOMPARE(qulonglong(NomCouleurToValeur(nom.constData())), valeur);
}

void TstGestionDisplay::lines_data()
{
    QTest::addColumn<QRect>("segment"); // from topLeft to (right, bottom) as x2, y2
    QTest::addColumn<QList<QPoint>>("points");
    QTest::newRow("one point") << QRect(QPoint(5, 5), QPoint(5, 5)) << QList<QPoint>{{5, 5}};
    QTest::newRow("shallow") << QRect(QPoint(0, 0), QPoint(3, 1)) << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    QTest::newRow("vertical up") << QRect(QPoint(2, 3), QPoint(2, 1)) << QList<QPoint>{{2, 1}, {2, 2}, {2, 3}};
    QTest::newRow("leaves the picture") << QRect(QPoint(-2, 0), QPoint(1, 0)) << QList<QPoint>{{0, 0}, {1, 0}};
}

void TstGestionDisplay::lines()
{
    QFETCH(QRect, segment);
    QFETCH(QList<QPoint>, points);
    std::vector<tPixelRGB24> image(8 * 8, tPixelRGB24{0, 0, 0});
    TraceLigne(image.data(), segment.left(), segment.top(), segment.right(), segment.bottom(), 8, 8, kRouge);
    QCOMPARE(PointsRouges(image, 8), points);
    // Far outside: bounded work, nothing drawn.
    std::vector<tPixelRGB24> vide(4, tPixelRGB24{0, 0, 0});
    TraceLigne(vide.data(), -100000, 5, -90000, 7, 2, 2, kRouge);
    QVERIFY(PointsRouges(vide, 2).isEmpty());
}

void TstGestionDisplay::circles()
{
    std::vector<tPixelRGB24> image(7 * 7, tPixelRGB24{0, 0, 0});
    TraceCercle(image.data(), 1, 3, 3, 7, 7, kRouge);
    QCOMPARE(PointsRouges(image, 7), (QList<QPoint>{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}));
    std::vector<tPixelRGB24> centre(3 * 3, tPixelRGB24{0, 0, 0});
    TraceCercle(centre.data(), 0, 1, 1, 3, 3, kRouge);
    QCOMPARE(PointsRouges(centre, 3), QList<QPoint>{QPoint(1, 1)});
    TraceCercle(centre.data(), -1, 1, 1, 3, 3, tPixelRGB24{0, 0, 0});
    QCOMPARE(PointsRouges(centre, 3).size(), 1);
    // A large circle around a small picture touches only its own pixels.
    std::vector<tPixelRGB24> petit(4 * 4, tPixelRGB24{0, 0, 0});
    TraceCercle(petit.data(), 1000, 2, 2, 4, 4, kRouge);
    QVERIFY(PointsRouges(petit, 4).isEmpty());
}

void TstGestionDisplay::focusQuality()
{
    const int w = 320, h = 240;
    std::vector<unsigned char> uniforme(size_t(w) * h, 128);
    QCOMPARE(CalculeQualiteFocus(uniforme.data(), w, h), 0);
    std::vector<unsigned char> basse(size_t(w) * 30, 0);
    QCOMPARE(CalculeQualiteFocus(basse.data(), w, 30), 0);
    // A sharp edge rates high, the same edge blurred lower.
    std::vector<unsigned char> net(size_t(w) * h), flou(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            net[size_t(y) * w + x] = x < w / 2 ? 30 : 220;
            const int d = x - w / 2;
            flou[size_t(y) * w + x] = static_cast<unsigned char>(d < -20 ? 30 : d > 20 ? 220 : 125 + d * 95 / 20);
        }
    const int qNet = CalculeQualiteFocus(net.data(), w, h);
    const int qFlou = CalculeQualiteFocus(flou.data(), w, h);
    QCOMPARE(qNet, 100);
    QVERIFY2(qFlou > 0 && qFlou < qNet, QByteArray::number(qFlou));
}

void TstGestionDisplay::transfers()
{
    CGestionDisplay couche;
    const int w = 640, h = 480;
    // 16 bits: dithered words within the dither range, the highlighted white exact.
    std::vector<unsigned char> buffer16(size_t(w) * h * 2, 0);
    QVERIFY(couche.Init(buffer16.data(), w, h, 2));
    XImage* image = couche.XGetImage(0, 0, 4, 1);
    QVERIFY(image);
    const unsigned char gris[4] = {253, 255, 255, 0};
    couche.TraceImageNB8(image, gris, 4, 1, true);
    QCOMPARE(CGestionDisplay::GetPixel(image, 1, 0), 0xFFF8ul);
    const unsigned long mot = CGestionDisplay::GetPixel(image, 0, 0);
    bool admis = false;
    for (int n = -4; n <= 4; ++n) {
        const int v = std::min(255, 253 + n);
        admis = admis || mot == unsigned(((v & 0xF8) * 256) + ((v & 0xFC) * 8) + ((v & 0xF8) / 8));
    }
    QVERIFY2(admis, QByteArray::number(qulonglong(mot), 16));
    couche.DetruitImage(image);

    // 24 and 32 bits: highlight and transparent black.
    for (int octets : {3, 4}) {
        std::vector<unsigned char> buffer(size_t(w) * h * octets, 7);
        QVERIFY(couche.Init(buffer.data(), w, h, octets));
        XImage* im = couche.XGetImage(10, 10, 3, 1);
        const tPixelRGB24 source[3] = {{255, 255, 255}, {0, 0, 0}, {1, 2, 3}};
        couche.TraceImageRGB24(im, source, 3, 1, true, true);
        QCOMPARE(CGestionDisplay::GetPixel(im, 0, 0), 0xFFFFC0ul);
        QCOMPARE(CGestionDisplay::GetPixel(im, 1, 0), octets == 3 ? 0x070707ul : 0x070707ul);
        QCOMPARE(CGestionDisplay::GetPixel(im, 2, 0), 0x010203ul);
        if (octets == 4)
            QCOMPARE(int(buffer[(10 + size_t(w) * 10) * 4]), 255);
        couche.DetruitImage(im);
    }
}

void TstGestionDisplay::memoryModeScreen()
{
    CGestionDisplay couche;
    std::vector<unsigned char> petit(100 * 100 * 3, 0);
    QVERIFY(couche.Init(petit.data(), 100, 100, 3));
    QVERIFY(!couche.IsValide()); // smaller than 640 x 480: not kept

    const int w = 640, h = 480;
    std::vector<unsigned char> buffer(size_t(w) * h * 3, 0);
    QVERIFY(couche.Init(buffer.data(), w, h, 3));
    QVERIFY(couche.IsValide());
    couche.XSetForeground("rgb:10/20/30");
    // A rectangle reaching past every edge fills only the buffer.
    couche.XFillRectangle(-5, 470, 20, 100);
    couche.XFillRectangle(630, -3, 100, 5);
    XImage* tout = couche.XGetImage(0, 0, w, h);
    QVERIFY(tout);
    QCOMPARE(CGestionDisplay::GetPixel(tout, 0, 479), 0x102030ul);
    QCOMPARE(CGestionDisplay::GetPixel(tout, 14, 470), 0x102030ul);
    QCOMPARE(CGestionDisplay::GetPixel(tout, 15, 470), 0ul);
    QCOMPARE(CGestionDisplay::GetPixel(tout, 639, 1), 0x102030ul);
    QCOMPARE(CGestionDisplay::GetPixel(tout, 639, 2), 0ul);
    couche.DetruitImage(tout);
    QVERIFY(!couche.XGetImage(640, 0, 1, 1));
    XImage* bord = couche.XGetImage(630, 470, 50, 50);
    QCOMPARE(bord->width, 10);
    QCOMPARE(bord->height, 10);
    couche.DetruitImage(bord);

    unsigned largeur = 0, hauteur = 0, profondeur = 0;
    couche.XGetGeometry(0, nullptr, nullptr, nullptr, &largeur, &hauteur, nullptr, &profondeur);
    QCOMPARE(largeur, 640u);
    QCOMPARE(profondeur, 3u);
    couche.XGetGeometry(0x1234, nullptr, nullptr, nullptr, &largeur, &hauteur, nullptr, &profondeur);
    QCOMPARE(largeur, 0u);
}

void TstGestionDisplay::memoryPixmaps()
{
    CGestionDisplay couche;
    const int w = 640, h = 480;
    std::vector<unsigned char> buffer(size_t(w) * h * 3, 0);
    QVERIFY(couche.Init(buffer.data(), w, h, 3));
    Pixmap pixmap = couche.XCreatePixmap(20, 10);
    QVERIFY(pixmap != 0);
    couche.XSetForeground("Green");
    couche.XFillRectangle(pixmap, 15, 5, 100, 100);
    XImage* image = couche.XGetImage(pixmap, 0, 0, 20, 10);
    QCOMPARE(CGestionDisplay::GetPixel(image, 15, 5), 0x00FF00ul);
    QCOMPARE(CGestionDisplay::GetPixel(image, 14, 5), 0ul);
    couche.DetruitImage(image);
    // Copied onto the screen buffer, clipped to the pixmap.
    couche.XCopyArea(pixmap, nullptr, 10, 0, 50, 50, 100, 200);
    XImage* ecran = couche.XGetImage(100, 200, 20, 20);
    QCOMPARE(CGestionDisplay::GetPixel(ecran, 5, 5), 0x00FF00ul);
    QCOMPARE(CGestionDisplay::GetPixel(ecran, 4, 5), 0ul);
    couche.DetruitImage(ecran);
    unsigned largeur = 0, profondeur = 0;
    couche.XGetGeometry(pixmap, nullptr, nullptr, nullptr, &largeur, nullptr, nullptr, &profondeur);
    QCOMPARE(largeur, 20u);
    QCOMPARE(profondeur, 3u);
    couche.XFreePixmap(&pixmap);
    QCOMPARE(pixmap, Pixmap(0));
    // An id that is no pixmap of the layer is never taken for one.
    Pixmap inconnu = 0xDEADBEEF;
    couche.XFreePixmap(&inconnu);
    couche.XFillRectangle(Drawable(0xDEADBEEF), 0, 0, 5, 5);
    QVERIFY(!couche.XGetImage(Drawable(0xDEADBEEF), 0, 0, 1, 1));
}

void TstGestionDisplay::xMode()
{
    XvfbServer serveur;
    QVERIFY(serveur.start(QStringLiteral("320x240x24")));
    Display* display = XOpenDisplay(serveur.display().toLocal8Bit().constData());
    QVERIFY(display);
    const int ecran = DefaultScreen(display);
    const Window fenetre = XCreateSimpleWindow(display, RootWindow(display, ecran), 0, 0, 300, 200, 0,
                                               BlackPixel(display, ecran), BlackPixel(display, ecran));
    XMapWindow(display, fenetre);
    XSync(display, False);

    CGestionDisplay couche;
    QVERIFY(!couche.Init(static_cast<Display*>(nullptr), fenetre, 0, 0));
    QVERIFY(!couche.IsValide());
    QVERIFY(couche.Init(display, fenetre, 10, 20));
    couche.XSetForeground("rgb:00/80/ff");
    couche.XFillRectangle(0, 0, 100, 50); // drawn at (10, 20) through the origin

    // A grey ramp with a circle and a line, put into the window through an X image.
    std::vector<tPixelRGB24> dessin(size_t(120) * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            dessin[size_t(y) * 120 + x] = tPixelRGB24{uchar(x * 2), uchar(x * 2), uchar(x * 2)};
    TraceCercle(dessin.data(), 40, 60, 50, 120, 100, kRouge);
    TraceLigne(dessin.data(), 0, 0, 119, 99, 120, 100, tPixelRGB24{255, 255, 0});
    XImage* image = couche.XGetImage(150, 50, 120, 100);
    QVERIFY(image);
    couche.TraceImageRGB24(image, dessin.data(), 120, 100, false, false);
    couche.XPutImage(image, 0, 0, 150, 50, 120, 100);
    couche.DetruitImage(image);
    couche.TraceQualiteFocus(nullptr, 280, 20, 12, 100, 60, 80);
    couche.FlushDisplay();
    XSync(display, False);

    XImage* lu = XGetImage(display, fenetre, 0, 0, 300, 200, AllPlanes, ZPixmap);
    QVERIFY(lu);
    auto rgb = [&](int x, int y) { return XGetPixel(lu, x, y) & 0xFFFFFF; };
    QCOMPARE(rgb(10 + 5, 20 + 5), 0x0080FFul);
    QCOMPARE(rgb(5, 5), 0ul);
    QCOMPARE(rgb(160 + 60, 70 + 10), 0xFF0000ul); // top of the circle
    QCOMPARE(rgb(160 + 119, 70 + 99), 0xFFFF00ul); // end of the line
    QImage capture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            capture.setPixel(x, y, uint(rgb(x, y)) | 0xFF000000u);
    XDestroyImage(lu);
    const QString dossier = qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts");
    QDir().mkpath(dossier);
    QVERIFY(capture.save(dossier + QStringLiteral("/probe-display-xmode.png")));
    XDestroyWindow(display, fenetre);
    XCloseDisplay(display);
}

QTEST_GUILESS_MAIN(TstGestionDisplay)
#include "tst_gestiondisplay.moc"
