#ifndef ABSTRACTMODELITEM_H
#define ABSTRACTMODELITEM_H

#include "viewkit_export.h"

#include <QObject>
#include <QVariant>

// One entry of a list, menu or button grid shown in QML.
class VIEWKIT_EXPORT AbstractModelItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY disabledChanged)
    Q_PROPERTY(QVariant id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)

public:
    explicit AbstractModelItem(QObject *parent = nullptr);

    bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled);
    QVariant id() const { return m_id; }
    void setId(const QVariant &id);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    Q_INVOKABLE virtual void trigger();

signals:
    void disabledChanged();
    void idChanged();
    void visibleChanged();
    void triggered();

private:
    bool m_disabled = false;
    QVariant m_id;
    bool m_visible = true;
};

#endif
