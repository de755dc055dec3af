#include "endface/display.h"

CDisplay::CDisplay(IDisplay *display) : m_display(display) {}

CDisplay::~CDisplay() = default;
