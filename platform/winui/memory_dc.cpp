#include "platform/winui/memory_dc.h"

#include <algorithm>

CMemDC::CMemDC(CDC& target, CWnd* wnd) : m_target(target) {
    wnd->GetClientRect(&m_client);
    m_dc.CreateCompatibleDC(&target);
    // An empty client still gets a 1x1 surface, so drawing on it is never drawing on nothing.
    m_bitmap.CreateCompatibleBitmap(&target, std::max(1, m_client.Width()), std::max(1, m_client.Height()));
    m_oldBitmap = m_dc.SelectObject(&m_bitmap);
}

CMemDC::~CMemDC() {
    m_target.BitBlt(0, 0, m_client.Width(), m_client.Height(), &m_dc, 0, 0, SRCCOPY);
    m_dc.SelectObject(m_oldBitmap);
}
