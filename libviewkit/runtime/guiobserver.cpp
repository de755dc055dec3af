#include "guiobserver.h"

#include "dbusconnector.h"
#include "instrroot.h"
#include "servicename.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QJsonArray rectArray(const QRectF &r)
{
    return QJsonArray{qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height())};
}

// The rectangle the laid-out text covers inside the item: its content size placed by the
// alignment and padding.
QRectF laidOut(const QQuickItem *text)
{
    const qreal w = text->property("contentWidth").toReal();
    const qreal h = text->property("contentHeight").toReal();
    const int h_align = text->property("effectiveHorizontalAlignment").toInt();
    const int v_align = text->property("verticalAlignment").toInt();
    qreal x = text->property("leftPadding").toReal();
    if (h_align & Qt::AlignRight)
        x = text->width() - text->property("rightPadding").toReal() - w;
    else if (h_align & Qt::AlignHCenter)
        x = (text->width() - w) / 2;
    qreal y = text->property("topPadding").toReal();
    if (v_align & Qt::AlignBottom)
        y = text->height() - h;
    else if (v_align & Qt::AlignVCenter)
        y = (text->height() - h) / 2;
    return QRectF(x, y, w, h);
}

// The colour drawn behind a text: the most frequent colour on a ring two pixels outside its
// glyphs' rectangle (inside it, the glyphs of a large bold text may outnumber the background).
QColor colourBehind(const QImage &image, const QRect &ink)
{
    QHash<QRgb, int> counts;
    const QRect ring = ink.adjusted(-2, -2, 2, 2);
    auto count = [&](int x, int y) {
        if (image.rect().contains(x, y))
            ++counts[image.pixel(x, y) & 0xffffff];
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        count(x, ring.top());
        count(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        count(ring.left(), y);
        count(ring.right(), y);
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

// What the dialogs shown cover: the dialog a frame (an item named "dialogFrame") lies in, whose
// shade dims the window around the frame and takes its taps, and the cover of the notice that
// the measurement application stopped, which dims the whole window: what lies under one of them
// and is not part of it is covered.
void collectFrames(QQuickItem *item, QList<QQuickItem *> &frames)
{
    if (!item->isVisible() || item->opacity() < 0.05)
        return;
    if (item->objectName() == QLatin1String("dialogFrame"))
        frames << (item->parentItem() ? item->parentItem() : item);
    else if (item->objectName() == QLatin1String("measAppNotice"))
        frames << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectFrames(child, frames);
}

bool coveredByFrame(QQuickItem *text, const QRectF &ink, const QList<QQuickItem *> &frames)
{
    for (QQuickItem *frame : frames) {
        bool inside = false;
        for (QQuickItem *a = text->parentItem(); a && !inside; a = a->parentItem())
            inside = a == frame;
        if (!inside && frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).contains(ink.center()))
            return true;
    }
    return false;
}

void collect(QQuickItem *item, const QSizeF &window, const QImage &picture, QJsonArray &out,
             const QList<QQuickItem *> &frames)
{
    if (!item->isVisible() || item->opacity() < 0.05)
        return;
    if (isText(item) && !item->property("text").toString().trimmed().isEmpty()) {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF ink = item->mapRectToScene(laidOut(item));
        const qreal room = item->width() - item->property("leftPadding").toReal()
                           - item->property("rightPadding").toReal();
        bool clipped = item->property("contentWidth").toReal() > room + 1;
        bool scrolled = false;
        QRectF shown(QPointF(0, 0), window);
        for (QQuickItem *a = item->parentItem(); a; a = a->parentItem()) {
            const bool flickable = a->inherits("QQuickFlickable");
            scrolled = scrolled || flickable;
            if (!a->clip())
                continue;
            const QRectF area = a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
            shown = shown.intersected(area);
            if (!flickable && !area.adjusted(-1, -1, 1, 1).contains(ink))
                clipped = true;
        }
        if (!scrolled && !QRectF(QPointF(0, 0), window).adjusted(-1, -1, 1, 1).contains(ink))
            clipped = true;
        // A row scrolled wholly out of its list is not shown.
        if (!ink.intersected(shown).isEmpty()) {
            const QFont font = item->property("font").value<QFont>();
            const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
            QJsonObject o{{QStringLiteral("text"), item->property("text").toString()},
                          {QStringLiteral("name"), item->objectName()},
                          {QStringLiteral("box"), rectArray(box)},
                          {QStringLiteral("ink"), rectArray(ink)},
                          {QStringLiteral("color"), item->property("color").value<QColor>().name()},
                          {QStringLiteral("pixelSize"), pixelSize},
                          {QStringLiteral("bold"), font.bold()},
                          {QStringLiteral("enabled"), item->isEnabled()},
                          {QStringLiteral("elided"), item->property("truncated").toBool()},
                          {QStringLiteral("clipped"), clipped},
                          {QStringLiteral("covered"), coveredByFrame(item, ink, frames)}};
            if (!picture.isNull())
                o.insert(QStringLiteral("behind"), colourBehind(picture, ink.intersected(shown).toAlignedRect()).name());
            out.append(o);
        }
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, window, picture, out, frames);
}

} // namespace

GuiObserver::GuiObserver(QQuickWindow *window, const QString &appId)
    : QObject(window)
    , m_window(window)
    , m_appId(appId)
{
}

void GuiObserver::installIfAsked(QQuickWindow *window, const QString &appId)
{
    if (qgetenv("INSTR_GUI_OBSERVE") != "1" || !window)
        return;
    auto *observer = new GuiObserver(window, appId);
    QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    bus.registerObject(QStringLiteral("/GUI_OBSERVE"), observer, QDBusConnection::ExportAllSlots);
    registerServiceName(bus, QStringLiteral("com.norv.wyx.guiobserve.") + appId.toLower());
}

qulonglong GuiObserver::windowId() const
{
    return m_window->winId();
}

bool GuiObserver::isActive() const
{
    return m_window->isActive();
}

QString GuiObserver::texts() const
{
    QJsonArray out;
    const QImage picture = m_window->isExposed() ? m_window->grabWindow() : QImage();
    if (QQuickItem *root = m_window->contentItem()) {
        QList<QQuickItem *> frames;
        collectFrames(root, frames);
        collect(root, m_window->size(), picture, out, frames);
    }
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

QString GuiObserver::keyTarget() const
{
    QQuickItem *focused = m_window->activeFocusItem();
    if (!focused || !focused->hasActiveFocus())
        return QStringLiteral("{}");
    QJsonArray names;
    QJsonArray types;
    for (QQuickItem *item = focused; item; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            names.append(item->objectName());
        // a QML type's own name ("SaveDataInputDialog", not "SaveDataInputDialog_QMLTYPE_12")
        const QString type = QString::fromLatin1(item->metaObject()->className());
        const int suffix = type.indexOf(QLatin1String("_QML"));
        if (suffix > 0)
            types.append(type.left(suffix));
    }
    // (a push button shown disabled, "isDisabled", has the keys and does nothing with them)
    const bool enabled = focused->isEnabled() && !focused->property("isDisabled").toBool();
    const QJsonObject target{{QStringLiteral("names"), names}, {QStringLiteral("types"), types},
                             {QStringLiteral("enabled"), enabled}};
    return QString::fromUtf8(QJsonDocument(target).toJson(QJsonDocument::Compact));
}

QString GuiObserver::grab(const QString &name) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return QString();
    const QString dir = InstrumentRoot::path(QStringLiteral("/var/tmp/observe"));
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QImage picture = m_window->grabWindow();
    return !picture.isNull() && picture.save(file, "PNG") ? file : QString();
}
