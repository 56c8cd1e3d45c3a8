// Guards that select a pen, brush or font into a DC for one scope and put the previous one back.
// A null DC is allowed and does nothing, so drawing code can run without a target.
#pragma once

#include "platform/winui/dc.h"

template <class Object>
class XObjectSelector {
public:
    XObjectSelector(CDC* dc, Object* object) : m_dc(dc), m_object(object) {
        if (m_dc) m_previous = m_dc->SelectObject(object);
    }
    ~XObjectSelector() {
        if (m_dc && m_previous) m_dc->SelectObject(m_previous);
    }
    XObjectSelector(const XObjectSelector&) = delete;
    XObjectSelector& operator=(const XObjectSelector&) = delete;

private:
    CDC* m_dc;
    Object* m_object;
    Object* m_previous = nullptr;
};

using XPenSelector = XObjectSelector<CPen>;
using XBrushSelector = XObjectSelector<CBrush>;
using XFontSelector = XObjectSelector<CFont>;
