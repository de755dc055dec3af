// CDisplay: the base of every analysis step of the inspection engines. It keeps the optional
// display object an engine was given and hands it on to the steps it creates; no step draws.
#pragma once

#include "runtime/interfaceptr.h"
#include "runtime/unknown.h"

#include "ferrulix_export.h"

class FERRULIX_EXPORT CDisplay
{
public:
    // Keeps the display (one reference added when it is not null).
    explicit CDisplay(IDisplay *display);
    CDisplay(const CDisplay &) = delete;
    CDisplay &operator=(const CDisplay &) = delete;
    // Releases the display.
    ~CDisplay();

    IDisplay *Display() const { return static_cast<IDisplay *>(m_display); }

protected:
    InterfacePtr<IDisplay, &IID_IDisplay> m_display;
};
