#ifndef REFERENCESELECTIONELEMENT_H
#define REFERENCESELECTIONELEMENT_H

#include "listelements.h"

// An entry of the reference menu: a list-menu entry that also names its wavelength (1 to 5).
class ReferenceSelectionElement : public SelectionElement
{
    Q_OBJECT
    Q_PROPERTY(int wlenNumber READ wlenNumber WRITE setWlenNumber NOTIFY wlenNumberChanged)

public:
    ReferenceSelectionElement();

    int wlenNumber() const { return m_wlenNumber; }
    void setWlenNumber(int value);

signals:
    void wlenNumberChanged();

private:
    int m_wlenNumber = 0;
};

#endif
