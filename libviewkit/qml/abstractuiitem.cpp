#include "abstractuiitem.h"

#include "style.h"

#include <QPointer>

AbstractUiItem::AbstractUiItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, false);
}

AbstractUiItem::~AbstractUiItem()
{
    // Both are owned, also a content item that kept a parent item of its own.
    delete m_background;
    delete m_contentItem;
}

Style *AbstractUiItem::style() const
{
    return StyleManager::style();
}

void AbstractUiItem::paint(QPainter *)
{
}

void AbstractUiItem::setBackground(QQuickItem *background)
{
    if (background == m_background)
        return;
    delete m_background;
    m_background = background;
    if (m_background) {
        m_background->setParentItem(this);
        if (zIsUnset(m_background->z()))
            m_background->setZ(-1);
        if (isComponentComplete())
            resizeBackground();
    }
    emit backgroundChanged();
}

void AbstractUiItem::setContentItem(QQuickItem *contentItem)
{
    if (contentItem == m_contentItem)
        return;
    delete m_contentItem;
    m_contentItem = contentItem;
    if (m_contentItem && !m_contentItem->parentItem())
        m_contentItem->setParentItem(this);
    emit contentItemChanged();
}

void AbstractUiItem::resizeBackground()
{
    if (!m_background)
        return;
    if (qAbs(m_background->x()) <= 0.00001)
        m_background->setWidth(width());
    if (qAbs(m_background->y()) <= 0.00001)
        m_background->setHeight(height());
}

void AbstractUiItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    resizeBackground();
}

void AbstractUiItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
    resizeBackground();
}

AbstractOverlayItem::AbstractOverlayItem(QQuickItem *parent)
    : AbstractUiItem(parent)
{
}

void AbstractOverlayItem::setModal(bool modal)
{
    if (modal == m_modal)
        return;
    m_modal = modal;
    emit modalChanged();
}
