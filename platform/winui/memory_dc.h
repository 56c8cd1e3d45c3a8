#pragma once

#include "platform/winui/dc.h"
#include "platform/winui/gdi.h"
#include "platform/winui/wnd.h"

// A drawing surface the size of a window's client area. What is drawn on it reaches the target
// in one copy when the object ends, so a window repainting many parts never shows half of them.
class CMemDC {
public:
    CMemDC(CDC& target, CWnd* wnd);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    CDC& GetDC() { return m_dc; }
    const CRect& GetClient() const { return m_client; }

private:
    CDC& m_target;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CRect m_client;
};
