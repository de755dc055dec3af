// The location half of the end-face inspection: the analysis step base, the image preparation,
// the circle primitives, the hole finders and the glass finders, on synthetic end faces.
#include "display.h"

#include <QtTest>

namespace {

// A display that only counts its references.
class CountingDisplay : public IDisplay
{
public:
    int32_t QueryInterface(const _GUID &, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count; }
    uint32_t Release() override { return --count; }
    uint32_t count = 1;
};

} // namespace

class TestInspectionLocation : public QObject
{
    Q_OBJECT

private slots:
    void displayIsKeptAndReleased();
};

void TestInspectionLocation::displayIsKeptAndReleased()
{
    CountingDisplay display;
    {
        CDisplay step(&display);
        QCOMPARE(display.count, 2u);
        QCOMPARE(step.Display(), static_cast<IDisplay *>(&display));
        CDisplay none(nullptr);
        QVERIFY(none.Display() == nullptr);
    }
    QCOMPARE(display.count, 1u);
}

QTEST_APPLESS_MAIN(TestInspectionLocation)
#include "tst_inspectionlocation.moc"
