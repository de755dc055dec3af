#include "textlayoutcheck.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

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
