// The line overlay's answers at a display position: its tool tip (from the line or from an end,
// a wide pen answering from its edge), the pick points of its ends and its middle, the hit test
// of a rectangle that must hold the whole line, and moving and measuring it. The line stands on
// the display where its end points lie, in whole pixels.
#include "geometry/linegraphicoverlay.h"
#include "runtime/bstr.h"
#include "runtime/interfaceptr.h"

#include <QTest>

#include <climits>

namespace {

typedef InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> LinePtr;
typedef InterfacePtr<IToolGraphicOverlay, &IID_IToolGraphicOverlay> ToolPtr;
typedef InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> TipPtr;

LinePtr newLine(const QVector<double> &points)
{
    LinePtr line(CLSID_FiberLineGraphicOverlay);
    if (points.size() == 4)
        line->Create(points[0], points[1], points[2], points[3]);
    return line;
}

} // namespace

class tst_LineGraphicOverlay : public QObject
{
    Q_OBJECT

private slots:
    void toolTip_data();
    void toolTip();
    void queryPick_data();
    void queryPick();
    void hitTest_data();
    void hitTest();
    void translateAndBoxes();
};

void tst_LineGraphicOverlay::toolTip_data()
{
    QTest::addColumn<QVector<double>>("line"); // x1, y1, x2, y2; empty: never created
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("status");
    const QVector<double> flat{0, 0, 100, 0};
    //                                       line   pen  at                 distance status
    QTest::newRow("4 above the line")     << flat << 0 << QPoint(50, 4) << 4 << S_OK;
    QTest::newRow("6 above the line")     << flat << 0 << QPoint(50, 6) << 6 << S_FALSE;
    QTest::newRow("pen 1: no edge")       << flat << 1 << QPoint(50, 6) << 6 << S_FALSE;
    QTest::newRow("pen 3: from its edge") << flat << 3 << QPoint(50, 7) << 4 << S_OK;
    QTest::newRow("pen 3: 9 above")       << flat << 3 << QPoint(50, 9) << 6 << S_FALSE;
    QTest::newRow("inside a wide pen")    << flat << 10 << QPoint(50, 4) << 0 << S_OK;
    // Beyond an end only the end counts (the chessboard distance), and the pen does not.
    QTest::newRow("beyond the end")       << flat << 3 << QPoint(104, 3) << 4 << S_OK;
    QTest::newRow("far beyond the end")   << flat << 3 << QPoint(106, 0) << 6 << S_FALSE;
    QTest::newRow("never created")        << QVector<double>() << 0 << QPoint(3, -4) << 4 << S_OK;
    // Fractional end points stand at their nearest whole pixels.
    QTest::newRow("rounded ends")         << QVector<double>{0.4, 0.4, 99.6, 0.4} << 0 << QPoint(50, 5) << 5 << S_OK;
}

void tst_LineGraphicOverlay::toolTip()
{
    QFETCH(QVector<double>, line);
    QFETCH(int, penWidth);
    QFETCH(QPoint, at);
    LinePtr overlay = newLine(line);
    QCOMPARE(overlay->put_PenWidth(penWidth), S_OK);
    BSTR description = SysAllocString("Dark Scratch");
    overlay->put_Description(description);
    SysFreeString(description);

    TipPtr tip(overlay);
    int32_t distance = -1;
    BSTR text = SysAllocString("left over");
    const int32_t status = tip->GetToolTip(at.x(), at.y(), &distance, &text);
    QTEST(int(status), "status");
    QTEST(int(distance), "distance");
    if (status == S_OK) {
        QVERIFY(text);
        QCOMPARE(QByteArray(text->c_str()), QByteArray("Dark Scratch"));
    } else {
        QVERIFY(!text);
    }
    SysFreeString(text);
    // Without a distance to fill in, the same answer.
    text = nullptr;
    QCOMPARE(tip->GetToolTip(at.x(), at.y(), nullptr, &text), status);
    SysFreeString(text);
}

void tst_LineGraphicOverlay::queryPick_data()
{
    QTest::addColumn<QVector<double>>("line");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("code"); // 1 end 1, 3 end 2, 2 the middle, 0 nothing
    QTest::addColumn<int>("distance");
    const QVector<double> flat{0, 0, 20, 0};
    QTest::newRow("never created, beside the origin") << QVector<double>() << QPoint(3, -4) << 1 << 3;
    QTest::newRow("never created, 5 away")            << QVector<double>() << QPoint(5, 0) << 0 << INT_MAX;
    QTest::newRow("corner of end 1's square")         << flat << QPoint(-4, -4) << 1 << 4;
    QTest::newRow("just out of end 1's square")       << flat << QPoint(-5, 0) << 0 << INT_MAX;
    QTest::newRow("end 2")                            << flat << QPoint(22, 1) << 3 << 1;
    QTest::newRow("the middle")                       << flat << QPoint(10, 4) << 2 << 0;
    QTest::newRow("beside the middle's square")       << flat << QPoint(10, 5) << 0 << INT_MAX;
    // An end goes before the middle when both squares hold the point.
    QTest::newRow("end 1 before the middle")          << QVector<double>{0, 0, 6, 0} << QPoint(3, 1) << 1 << 1;
    QTest::newRow("end 1 before end 2")               << QVector<double>{0, 0, 2, 0} << QPoint(1, 0) << 1 << 0;
}

void tst_LineGraphicOverlay::queryPick()
{
    QFETCH(QVector<double>, line);
    QFETCH(QPoint, at);
    LinePtr overlay = newLine(line);
    ToolPtr tool(overlay);
    int32_t code = -1, distance = -1;
    // Picking moves nothing: always "nothing done".
    QCOMPARE(tool->QueryPick(at.x(), at.y(), &code, &distance), S_FALSE);
    QTEST(int(code), "code");
    QTEST(int(distance), "distance");
}

void tst_LineGraphicOverlay::hitTest_data()
{
    QTest::addColumn<QVector<double>>("line");
    QTest::addColumn<QRect>("rectangle"); // x, y, width, height
    QTest::addColumn<int>("status");
    const QVector<double> diagonal{0, 0, 10, 10};
    QTest::newRow("right and bottom edges are out") << diagonal << QRect(0, 0, 10, 10) << S_FALSE;
    QTest::newRow("the whole line")                 << diagonal << QRect(0, 0, 11, 11) << S_OK;
    QTest::newRow("one end only")                   << diagonal << QRect(0, 0, 5, 5) << S_FALSE;
    QTest::newRow("the line crosses it")            << diagonal << QRect(3, 3, 4, 4) << S_FALSE;
    QTest::newRow("ends in whole pixels")           << QVector<double>{0.4, 0.4, 10.4, 10.4} << QRect(0, 0, 11, 11) << S_OK;
    QTest::newRow("huge rectangle")                 << diagonal << QRect(0, 0, INT_MAX, INT_MAX) << S_OK;
}

void tst_LineGraphicOverlay::hitTest()
{
    QFETCH(QVector<double>, line);
    QFETCH(QRect, rectangle);
    ToolPtr tool(newLine(line));
    QTEST(int(tool->HitTest(rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height())), "status");
}

void tst_LineGraphicOverlay::translateAndBoxes()
{
    LinePtr line = newLine({5.2, 7.9, 1.5, 3.1});
    TipPtr tip(line);
    ToolPtr tool(line);
    tagRECT box = {};
    QCOMPARE(tip->get_BoundingBox(&box), S_OK);
    QCOMPARE(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)), QRect(QPoint(1, 3), QPoint(6, 8)));
    double left = 0, top = 0, right = 0, bottom = 0;
    QCOMPARE(tool->GetBoundingBox(&left, &top, &right, &bottom), S_FALSE);
    QCOMPARE(QVector<double>({left, top, right, bottom}), QVector<double>({1.5, 3.1, 5.2, 7.9}));
    QCOMPARE(tool->Translate(2, -1), S_FALSE);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    line->Get(&x1, &y1, &x2, &y2);
    QCOMPARE(QVector<double>({x1, y1, x2, y2}), QVector<double>({7.2, 6.9, 3.5, 2.1}));
    // The moved line answers where it now stands.
    int32_t code = 0, distance = 0;
    tool->QueryPick(7, 7, &code, &distance);
    QCOMPARE(code, 1);
    // Ending a pick is the move of the pick, which needs a display.
    QCOMPARE(tool->EndPick(1, nullptr, 0, 7, 7), int32_t(0x80000001));
}

QTEST_APPLESS_MAIN(tst_LineGraphicOverlay)
#include "tst_linegraphicoverlay.moc"
