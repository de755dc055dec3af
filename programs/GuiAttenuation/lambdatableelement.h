#ifndef LAMBDATABLEELEMENT_H
#define LAMBDATABLEELEMENT_H

#include <QObject>
#include <QString>

// One row of the wavelength table of the loss test and return-loss GUIs: the wavelength, its
// reference power and its limit as display texts. A write that changes a text emits its signal.
class LambdaTableElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString wlen READ wlen WRITE setWlen NOTIFY wlenChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QString limit READ limit WRITE setLimit NOTIFY limitChanged)

public:
    explicit LambdaTableElement(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QString wlen() const { return m_wlen; }
    void setWlen(const QString &v) { change(m_wlen, v, &LambdaTableElement::wlenChanged); }
    QString reference() const { return m_reference; }
    void setReference(const QString &v) { change(m_reference, v, &LambdaTableElement::referenceChanged); }
    QString limit() const { return m_limit; }
    void setLimit(const QString &v) { change(m_limit, v, &LambdaTableElement::limitChanged); }

signals:
    void wlenChanged();
    void referenceChanged();
    void limitChanged();

private:
    void change(QString &member, const QString &v, void (LambdaTableElement::*signal)())
    {
        if (member == v)
            return;
        member = v;
        emit(this->*signal)();
    }

    QString m_wlen;
    QString m_reference;
    QString m_limit;
};

#endif
