#include "textlayoutcheck.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <cmath>

namespace {

bool isTextItem(const QQuickItem *item)
{
    return qstrcmp(item->metaObject()->className(), "QQuickText") == 0
           || item->inherits("QQuickText");
}

// Visible and not see-through along the whole parent chain.
bool isShown(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() < 0.05)
            return false;
    }
    return true;
}

QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The text's object name (or "text") and text, and the nearest named item above it.
QString describe(QQuickItem *item)
{
    const QString name = item->objectName().isEmpty() ? QStringLiteral("text") : item->objectName();
    QString place;
    for (QQuickItem *a = item->parentItem(); a && place.isEmpty(); a = a->parentItem())
        place = a->objectName();
    return QStringLiteral("%1 \"%2\"%3").arg(name, item->property("text").toString().left(40),
                                             place.isEmpty() ? QString() : QStringLiteral(" in ") + place);
}

// What the clipping items above a text and its window let through, in scene coordinates.
QRectF shownArea(const QQuickItem *text)
{
    QRectF area(QPointF(0, 0), text->window() ? QSizeF(text->window()->size()) : QSizeF(1e6, 1e6));
    for (const QQuickItem *a = text->parentItem(); a; a = a->parentItem()) {
        if (a->clip())
            area = area.intersected(sceneBox(a));
    }
    return area;
}

void collect(QQuickItem *item, QList<QQuickItem *> &texts)
{
    if (!item->isVisible() || item->opacity() < 0.05)
        return;
    if (isTextItem(item) && !item->property("text").toString().trimmed().isEmpty())
        texts << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, texts);
}

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Disabled, by Qt's flag or by the framework's properties, along the parent chain.
bool isDisabled(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isEnabled() || i->property("isDisabled").toBool() || i->property("disabled").toBool())
            return true;
    }
    return false;
}

// The text, or an item it lies in, is named in `names`.
bool isExempt(const QQuickItem *item, const QStringList &names)
{
    for (const QQuickItem *i = item; i && !names.isEmpty(); i = i->parentItem()) {
        if (!i->objectName().isEmpty() && names.contains(i->objectName()))
            return true;
    }
    return false;
}

qreal effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1.0;
    for (const QQuickItem *i = item; i; i = i->parentItem())
        opacity *= i->opacity();
    return opacity;
}

// The colour most common around and between the glyphs, leaving out the text's own colour and
// the pixels close to it (its anti-aliased edges); invalid when nothing else is there. Only
// pixels inside `shown` count. Colours are counted in small bins, so that a gradient behind the
// text counts as one colour (the bin's mean).
QColor backgroundAround(const QImage &image, const QRect &rect, const QColor &text, const QRect &shown)
{
    const QRect area = rect.adjusted(-2, -2, 2, 2).intersected(image.rect()).intersected(shown);
    struct Bin { int count = 0; qint64 r = 0, g = 0, b = 0; };
    QHash<int, Bin> bins;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            const int distance = qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue());
            if (distance <= 48)
                continue;
            Bin &bin = bins[(c.red() >> 4) << 8 | (c.green() >> 4) << 4 | (c.blue() >> 4)];
            ++bin.count;
            bin.r += c.red();
            bin.g += c.green();
            bin.b += c.blue();
        }
    }
    const Bin *best = nullptr;
    for (auto it = bins.constBegin(); it != bins.constEnd(); ++it) {
        if (!best || it.value().count > best->count)
            best = &it.value();
    }
    return best ? QColor(int(best->r / best->count), int(best->g / best->count), int(best->b / best->count)) : QColor();
}

} // namespace

namespace TextLayoutCheck {

QRectF inkRect(QQuickItem *text)
{
    if (!isTextItem(text))
        return QRectF();
    const QString content = text->property("text").toString();
    if (content.trimmed().isEmpty())
        return QRectF();
    const qreal contentWidth = text->property("contentWidth").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    const int hAlign = text->property("effectiveHorizontalAlignment").toInt();
    const int vAlign = text->property("verticalAlignment").toInt();
    qreal x = text->property("leftPadding").toReal();
    if (hAlign & Qt::AlignRight)
        x = text->width() - text->property("rightPadding").toReal() - contentWidth;
    else if (hAlign & Qt::AlignHCenter)
        x = (text->width() - contentWidth) / 2;
    // Several lines, rich text and text set smaller to fit: the rectangle of the laid-out lines.
    if (text->property("lineCount").toInt() > 1 || content.contains(QLatin1Char('<'))
        || text->property("fontSizeMode").toInt() != 0) {
        qreal y = text->property("topPadding").toReal();
        if (vAlign & Qt::AlignBottom)
            y = text->height() - contentHeight;
        else if (vAlign & Qt::AlignVCenter)
            y = (text->height() - contentHeight) / 2;
        return text->mapRectToScene(QRectF(x, y, contentWidth, contentHeight));
    }
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    // The text as laid out: an elided text draws fewer glyphs than it holds.
    const QString shown = text->property("truncated").toBool() ? content.left(1) : content;
    QRectF tight = metrics.tightBoundingRect(shown);
    if (text->property("truncated").toBool())
        tight.setWidth(contentWidth);
    return text->mapRectToScene(QRectF(x + tight.x(), text->baselineOffset() + tight.y(), tight.width(), tight.height()));
}

QStringList faults(QQuickItem *root, const QStringList &elideAllowed)
{
    QList<QQuickItem *> texts;
    collect(root, texts);
    QStringList found;
    QHash<QQuickItem *, QRectF> inks;
    for (QQuickItem *text : texts) {
        if (!isShown(text))
            continue;
        const QRectF ink = inkRect(text);
        if (ink.isEmpty())
            continue;
        // What the clipping ancestors and the window let through. A list or other flickable
        // shows a part of its content: a row scrolled (partly) out of it is not cut.
        const QRectF windowArea(QPointF(0, 0), text->window() ? QSizeF(text->window()->size()) : QSizeF(1e6, 1e6));
        QRectF shownArea = windowArea;
        bool cut = false;
        bool scrolled = false;
        for (QQuickItem *a = text->parentItem(); a; a = a->parentItem()) {
            scrolled = scrolled || a->inherits("QQuickFlickable");
            if (!a->clip())
                continue;
            const QRectF area = sceneBox(a);
            shownArea = shownArea.intersected(area);
            if (!a->inherits("QQuickFlickable") && !area.adjusted(-1, -1, 1, 1).contains(ink))
                cut = true;
        }
        // Past the window's edge, outside any scrolling content, a text is cut too.
        if (!scrolled && !windowArea.adjusted(-1, -1, 1, 1).contains(ink))
            cut = true;
        const QRectF shownInk = ink.intersected(shownArea);
        if (shownInk.isEmpty())
            continue;
        inks.insert(text, shownInk);
        // Wider than its box: the text runs into whatever lies beside it. (Glyphs reaching a
        // little above or below a low box are common and harmless unless cut or overlapping.)
        const qreal room = text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal();
        const qreal needed = text->property("contentWidth").toReal();
        if (needed > room + 1)
            found << QStringLiteral("%1 runs out of its box (%2 wide in %3)").arg(describe(text)).arg(needed).arg(room);
        if (cut)
            found << QStringLiteral("%1 is cut by a clipping item").arg(describe(text));
        if (text->property("truncated").toBool() && !elideAllowed.contains(text->objectName()))
            found << QStringLiteral("%1 is cut short").arg(describe(text));
    }
    const QList<QQuickItem *> shown = inks.keys();
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            // Glyphs of two texts that touch read as one: at least a pixel apart.
            const QRectF overlap = inks.value(shown.at(i)).adjusted(-0.5, -0.5, 0.5, 0.5)
                                       .intersected(inks.value(shown.at(j)).adjusted(-0.5, -0.5, 0.5, 0.5));
            if (overlap.width() > 0 && overlap.height() > 0)
                found << QStringLiteral("%1 overlaps %2").arg(describe(shown.at(i)), describe(shown.at(j)));
        }
    }
    found.sort();
    return found;
}

QStringList contrastFaults(QQuickItem *root, const QImage &image, const QStringList &exempt, bool valuesOnly)
{
    QList<QQuickItem *> texts;
    collect(root, texts);
    QStringList found;
    const QQuickWindow *window = root->window();
    const qreal scale = window && window->width() > 0 ? qreal(image.width()) / window->width() : 1.0;
    for (QQuickItem *text : texts) {
        if (!isShown(text) || isDisabled(text) || isExempt(text, exempt))
            continue;
        if (valuesOnly && !isValueText(text->property("text").toString()))
            continue;
        // Only the part of the glyphs that is drawn: a row scrolled partly out of its list, or
        // a column partly out of a table, shows what lies beyond the clip there.
        const QRectF ink = inkRect(text).intersected(shownArea(text));
        if (ink.isEmpty())
            continue;
        const QRect pixels(QPointF(ink.topLeft() * scale).toPoint(), QPointF(ink.bottomRight() * scale).toPoint());
        if (!image.rect().intersects(pixels))
            continue;
        QColor colour = text->property("color").value<QColor>();
        const QRectF shown = shownArea(text);
        const QColor background = backgroundAround(image, pixels, colour,
                                                   QRect(QPointF(shown.topLeft() * scale).toPoint(),
                                                         QPointF(shown.bottomRight() * scale).toPoint()));
        if (!background.isValid())
            continue;
        // The colour as blended over its background by its own alpha and the items' opacity.
        const qreal alpha = colour.alphaF() * effectiveOpacity(text);
        colour = QColor::fromRgbF(colour.redF() * alpha + background.redF() * (1 - alpha),
                                  colour.greenF() * alpha + background.greenF() * (1 - alpha),
                                  colour.blueF() * alpha + background.blueF() * (1 - alpha));
        const QFont font = text->property("font").value<QFont>();
        const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
        const bool large = size >= 24 || (font.bold() && size >= 18.66);
        const double ratio = contrastRatio(colour, background);
        if (ratio < (large ? 3.0 : 4.5) - 0.005)
            found << QStringLiteral("%1 has contrast %2:1 (%3 on %4)")
                         .arg(describe(text), QString::number(ratio, 'f', 2), colour.name(), background.name());
    }
    found.sort();
    return found;
}

QStringList frameworkLabels()
{
    return {QStringLiteral("itemIconText"), QStringLiteral("itemCaption"), QStringLiteral("itemPlaceholder"),
            QStringLiteral("sectionText"), QStringLiteral("connectorKey"), QStringLiteral("tableHeaderText")};
}

bool isValueText(const QString &text)
{
    static const QRegularExpression value(
        QStringLiteral("(^|[^A-Za-z])[-+]?\\d|^\\s*(PASS|FAIL|Pass|Fail|Passed|Failed|OK|LOW|HIGH|Low|High|--+)(\\s|$)"));
    return value.match(text).hasMatch();
}

qreal drawnPixelSize(QQuickItem *text)
{
    const QFont font = text->property("font").value<QFont>();
    qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
    // A text set smaller to fit its box: the height of its lines against the font's.
    if (text->property("fontSizeMode").toInt() != 0) {
        const int lines = qMax(1, text->property("lineCount").toInt());
        const qreal lineHeight = QFontMetricsF(font).height();
        const qreal drawn = text->property("contentHeight").toReal() / lines;
        if (lineHeight > 0 && drawn > 0 && drawn < lineHeight)
            size *= drawn / lineHeight;
    }
    // Scaled by the item or the items above it.
    if (text->height() > 0)
        size *= sceneBox(text).height() / text->height();
    return size;
}

QStringList sizeFaults(QQuickItem *root, const QStringList &exempt, qreal minimum)
{
    if (!root)
        return {QStringLiteral("no item to check")};
    QList<QQuickItem *> texts;
    collect(root, texts);
    QStringList found;
    for (QQuickItem *text : texts) {
        if (!isShown(text) || isDisabled(text) || isExempt(text, exempt) || inkRect(text).isEmpty())
            continue;
        if (!isValueText(text->property("text").toString()))
            continue;
        const qreal size = drawnPixelSize(text);
        if (size < minimum - 0.25)
            found << QStringLiteral("%1 is %2 px high (%3 needed)").arg(describe(text)).arg(size, 0, 'f', 1).arg(minimum);
    }
    found.sort();
    return found;
}

QStringList screenFaults(QQuickItem *root, const QImage &image, const QStringList &elideAllowed,
                         const QStringList &contrastExempt, bool valueTexts)
{
    return faults(root, elideAllowed) + contrastFaults(root, image, contrastExempt, valueTexts)
           + (valueTexts ? sizeFaults(root, contrastExempt) : QStringList());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double drawnContrast(const QImage &image, const QRect &rect, QColor *text, QColor *background)
{
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty())
        return 0.0;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb back = 0;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    }
    double best = 1.0;
    QRgb fore = back;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const double ratio = contrastRatio(QColor(back), QColor(it.key()));
        if (ratio > best) {
            best = ratio;
            fore = it.key();
        }
    }
    if (text)
        *text = QColor(fore);
    if (background)
        *background = QColor(back);
    return best;
}

} // namespace TextLayoutCheck
