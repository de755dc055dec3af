#ifndef ABSTRACTUIITEM_H
#define ABSTRACTUIITEM_H

#include "viewkit_export.h"

#include <QPointer>
#include <QQuickPaintedItem>

class Style;

// The common base of the framework's items: a background that follows the item's size, an owned
// content item and the process-wide style. Draws nothing itself; painted subclasses set
// ItemHasContents and implement paint().
class VIEWKIT_EXPORT AbstractUiItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QQuickItem *contentItem READ contentItem WRITE setContentItem NOTIFY contentItemChanged)
    Q_PROPERTY(Style *style READ style NOTIFY styleChanged)

public:
    explicit AbstractUiItem(QQuickItem *parent = nullptr);
    ~AbstractUiItem() override;

    QQuickItem *background() const { return m_background; }
    void setBackground(QQuickItem *background);
    QQuickItem *contentItem() const { return m_contentItem; }
    void setContentItem(QQuickItem *contentItem);
    Style *style() const;

    void paint(QPainter *painter) override;

signals:
    void backgroundChanged();
    void contentItemChanged();
    void styleChanged();

protected:
    void componentComplete() override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void resizeBackground();

private:
    QPointer<QQuickItem> m_background;
    QPointer<QQuickItem> m_contentItem;
};

// An item that lies over the rest of the window.
class VIEWKIT_EXPORT AbstractOverlayItem : public AbstractUiItem
{
    Q_OBJECT
    Q_PROPERTY(bool modal READ modal WRITE setModal NOTIFY modalChanged)

public:
    explicit AbstractOverlayItem(QQuickItem *parent = nullptr);

    bool modal() const { return m_modal; }
    void setModal(bool modal);

signals:
    void modalChanged();

private:
    bool m_modal = false;
};

// True when a z value counts as unset.
inline bool zIsUnset(qreal z)
{
    return qAbs(z) <= 0.00001;
}

#endif
