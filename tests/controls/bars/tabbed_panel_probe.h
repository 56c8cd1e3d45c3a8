// What the tabbed panel tests share: a panel that lets them see its layout and set its skins
// from bitmaps, a parent that records (and may answer) its notifications, and bitmaps painted
// pixel by pixel.
#pragma once

#include "controls/bars/tabbed_panel.h"
#include "tests/platform/winui/gui_fixture.h"

#include <functional>
#include <vector>

class ProbePanel : public CSTabbedPanel {
public:
    using CSTabbedPanel::SetArrowBitmap;
    using CSTabbedPanel::SetButtonBitmap;
    using CSTabbedPanel::SetButtonImages;
    using CSTabbedPanel::SetPopflagBitmap;
    using CSTabbedPanel::SetTabBkBitmap;

    int FirstVisible() const { return m_nFirstVisible; }
    int LeftArrowState() const { return m_nLeftArrowState; }
    int RightArrowState() const { return m_nRightArrowState; }
    CRect ButtonRect(int index, bool edges = true) const {
        CRect r;
        GetButtonRect(index, r, edges);
        return r;
    }
    CRect ButtonArea() const { return m_rcButtons; }
    CRect RightArrow() const { return m_rcRightArrow; }
    CRect LeftArrow() const { return m_rcLeftArrow; }
    LONG BoldWeight() const {
        LOGFONT lf{};
        return m_fontBold.GetSafeHandle() && m_fontBold.GetLogFont(&lf) ? lf.lfWeight : 0;
    }
    CBitmap& ButtonSkin() { return m_bmpButton; }
    CBitmap& ButtonMask() { return m_bmpButtonMask; }
    CBitmap& Popflag() { return m_bmpPopflag; }
};

// One notification as the parent saw it.
struct PanelNote {
    UINT code;
    int index;
    int action;
    UINT id;  // the button's (or choice's) command id
    CString caption;
};

class PanelParent : public CWnd {
public:
    std::vector<PanelNote> notes;
    // Runs while the parent handles a notification (after it is recorded).
    std::function<void(NMHDR*)> on_notify;

    std::vector<UINT> Codes() const {
        std::vector<UINT> out;
        for (const PanelNote& n : notes) out.push_back(n.code);
        return out;
    }

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m != WM_NOTIFY) return CWnd::WindowProc(m, wp, lp);
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        PanelNote note{hdr->code, -1, -1, 0, CString()};
        if (hdr->code == TPN_SELCHANGE || hdr->code == TPN_ITEMADDED || hdr->code == TPN_ITEMDELETED) {
            const auto* n = reinterpret_cast<tagTPNOTIFY*>(lp);
            note = {hdr->code, n->nIndex, n->nAction, n->info.nCmdId, GetTabInfoText(n->info)};
        } else if (hdr->code == TPN_POPUP) {
            const auto* n = reinterpret_cast<tagTPPOPUPNOTIFY*>(lp);
            note = {hdr->code, n->nIndex, -1, n->info.nCmdId, GetTabInfoText(n->info)};
        }
        notes.push_back(note);
        if (on_notify) on_notify(hdr);
        return 0;
    }
};

// A 32-bit bitmap whose pixel (x, y) is color(x, y).
inline void PaintBitmap(CBitmap& bitmap, int w, int h, const std::function<COLORREF(int, int)>& color) {
    bitmap.DeleteObject();
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dc.SetPixel(x, y, color(x, y));
    dc.SelectObject(old);
}

// The pixels of a bitmap, row by row.
inline std::vector<COLORREF> BitmapPixels(CBitmap& bitmap) {
    BITMAP bm{};
    std::vector<COLORREF> out;
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&bm)) return out;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) out.push_back(dc.GetPixel(x, y));
    dc.SelectObject(old);
    return out;
}

// The fixture: a top-level parent 400 x 100.
class TabbedPanelTest : public GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateTop(parent, 20, 20, 400, 100)); }
    void TearDown() override {
        qen::winui::testing::ResetHooks();
        if (panel.m_hWnd) panel.DestroyWindow();
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    bool Make(int width, DWORD style = WS_VISIBLE, int height = 24) {
        return panel.Create(CRect(0, 0, width, height), &parent, 7, style) != FALSE;
    }
    PanelParent parent;
    ProbePanel panel;
};
