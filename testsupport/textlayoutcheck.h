#ifndef TEXTLAYOUTCHECK_H
#define TEXTLAYOUTCHECK_H

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QStringList>

class QQuickItem;

// Checks of what a QML scene draws, for GUI tests.
namespace TextLayoutCheck {

// The rectangle the glyphs of a visible text item cover, in scene coordinates (for a text of
// several lines, the rectangle of its lines); empty for an item that draws no text.
QRectF inkRect(QQuickItem *text);

// Faults of the visible text items below root, one line each naming the item and its text:
// glyphs outside the item's own box or outside an ancestor that clips, a text cut short by
// eliding (unless its object name is in elideAllowed), and two texts whose glyphs overlap.
QStringList faults(QQuickItem *root, const QStringList &elideAllowed = {});

// WCAG 2 contrast ratio of two colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

// The contrast of a text as drawn: in the image's rectangle, the most frequent colour is taken
// as the background and the pixel farthest from it in luminance as the text colour.
double drawnContrast(const QImage &image, const QRect &rect, QColor *text = nullptr, QColor *background = nullptr);

// Faults of the contrast of the visible text items below root as drawn in `image` (a grab of
// root's window): a text whose colour (with its opacity) against the colour most common around
// its glyphs falls below 4.5:1, or 3:1 for large text (24 px, or 18.66 px bold). Texts of a
// disabled item, and those that are or lie in an item whose object name is in `exempt` (texts
// whose colour role is prescribed), are left out. One line each:
// "<name> "<text>" in <place> has contrast 1.89:1 (#aeaeae on #f8e9ed)".
// With valuesOnly, only the texts that carry a value (isValueText) are checked.
QStringList contrastFaults(QQuickItem *root, const QImage &image, const QStringList &exempt = {}, bool valuesOnly = false);

// Object names of the component library's texts that label a value rather than carry one (list
// captions and section headers, the letters on list icons, a list row's greyed placeholder,
// connector keys, table headers): pass them to contrastFaults() to leave them out.
QStringList frameworkLabels();

// A text that carries a value: a number (a reading, a limit, a count; not a digit inside a name
// such as "NGPON2") or a verdict ("PASS", "LOW dBm", "--"; not a caption such as "Pass/Fail").
bool isValueText(const QString &text);

// The pixel size a text is drawn at: its font's size, made smaller by a fitting font size mode
// and scaled by the items above it.
qreal drawnPixelSize(QQuickItem *text);

// Faults of the size of the visible value texts below root: one drawn smaller than `minimum`
// pixels is hard to read on the instrument's display. Texts of a disabled item and those that
// are or lie in an item named in `exempt` are left out. One line each:
// "<name> "<text>" in <place> is 8 px high (11 needed)".
QStringList sizeFaults(QQuickItem *root, const QStringList &exempt = {}, qreal minimum = 11);

// Both checks over one grab: faults() and contrastFaults(). With valueTexts the contrast check
// covers the texts that carry a value only, and sizeFaults() is added; the exempt texts (labels,
// and texts whose colour and size the design fixes) are left out of both.
QStringList screenFaults(QQuickItem *root, const QImage &image, const QStringList &elideAllowed = {},
                         const QStringList &contrastExempt = {}, bool valueTexts = false);

} // namespace TextLayoutCheck

#endif
