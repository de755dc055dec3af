#ifndef LAMBDATABLEELEMENT_H
#define LAMBDATABLEELEMENT_H

#include <QObject>
#include <QString>

// One row of a broadband power meter's wavelength table: the wavelength, its reference and pass
// limit as display texts and whether the wavelength is offered in the wavelength menu. A write
// that changes a value emits its change signal once.
class LambdaTableElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString wlen READ wlen WRITE setWlen NOTIFY wlenChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QString limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(bool show READ show WRITE setShow NOTIFY showChanged)

public:
    LambdaTableElement() = default;

    QString wlen() const { return m_wlen; }
    void setWlen(const QString &v) { change(m_wlen, v, &LambdaTableElement::wlenChanged); }
    QString reference() const { return m_reference; }
    void setReference(const QString &v) { change(m_reference, v, &LambdaTableElement::referenceChanged); }
    QString limit() const { return m_limit; }
    void setLimit(const QString &v) { change(m_limit, v, &LambdaTableElement::limitChanged); }
    bool show() const { return m_show; }
    void setShow(bool v) { change(m_show, v, &LambdaTableElement::showChanged); }

signals:
    void wlenChanged();
    void referenceChanged();
    void limitChanged();
    void showChanged();

private:
    template <typename T>
    void change(T &member, const T &value, void (LambdaTableElement::*signal)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*signal)();
    }

    QString m_wlen;
    QString m_reference;
    QString m_limit;
    bool m_show = false;
};

#endif
