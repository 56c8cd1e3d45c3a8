// Shared pieces of the GUI tests: the fixture that owns the application object, and a window
// that records the messages it is sent.
#pragma once

#include "platform/winui/commctrl.h"
#include "platform/winui/testing.h"
#include "platform/winui/winui.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qen::winui::testing::EnsureApplication(); }
    void TearDown() override { qen::winui::testing::Pump(); }
};

struct Received {
    UINT message;
    WPARAM wp;
    LPARAM lp;
};

// Records every message; `on` hooks let a test answer or act on one message id.
class RecordingWnd : public CWnd {
public:
    std::vector<Received> log;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> on;

    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        log.push_back({m, wp, lp});
        LRESULT r = 0;
        if (on && on(m, wp, lp, r)) return r;
        return CWnd::WindowProc(m, wp, lp);
    }
    // The ids of the recorded messages that are in `wanted`, in order.
    std::vector<UINT> Only(std::initializer_list<UINT> wanted) const {
        std::vector<UINT> out;
        for (const Received& r : log)
            for (UINT w : wanted)
                if (r.message == w) out.push_back(r.message);
        return out;
    }
    int Count(UINT m) const {
        int n = 0;
        for (const Received& r : log) n += r.message == m;
        return n;
    }
    const Received* Last(UINT m) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->message == m) return &*it;
        return nullptr;
    }
};

// The parent of controls: records their notifications (WM_COMMAND and WM_NOTIFY codes, scroll
// codes) and lets a test answer WM_NOTIFY.
class ControlParent : public CWnd {
public:
    struct Notice {
        UINT message;
        UINT code;
        UINT id;  // the control's id; for scrolling, the position sent
    };
    std::vector<Notice> notices;
    std::function<LRESULT(NMHDR*)> answer;
    // The codes of the recorded notices that came with `message`.
    std::vector<UINT> Codes(UINT message) const {
        std::vector<UINT> out;
        for (const Notice& n : notices)
            if (n.message == message) out.push_back(n.code);
        return out;
    }

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_COMMAND && lp) notices.push_back({m, HIWORD(wp), LOWORD(wp)});
        if (m == WM_HSCROLL || m == WM_VSCROLL) notices.push_back({m, LOWORD(wp), HIWORD(wp)});
        if (m == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr->code != NM_CUSTOMDRAW) notices.push_back({m, hdr->code, static_cast<UINT>(hdr->idFrom)});
            if (answer) return answer(hdr);
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// A memory DC holding a bitmap of its own, colour or monochrome.
struct MemoryBitmap {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    MemoryBitmap(CDC* like, int w, int h, bool mono = false) {
        dc.CreateCompatibleDC(like);
        mono ? bitmap.CreateBitmap(w, h, 1, 1, nullptr) : bitmap.CreateCompatibleBitmap(like, w, h);
        old = dc.SelectObject(&bitmap);
    }
    ~MemoryBitmap() { dc.SelectObject(old); }
};

// A visible top-level pop-up window at (x, y) of the given size.
inline bool CreateTop(CWnd& w, int x, int y, int cx, int cy, LPCTSTR cls = nullptr, DWORD ex = 0) {
    return w.CreateEx(ex, cls, L"test", WS_POPUP | WS_VISIBLE, x, y, cx, cy, nullptr, nullptr);
}

inline bool CreateChild(CWnd& w, CWnd& parent, const RECT& r, UINT id, LPCTSTR cls = nullptr, DWORD style = 0) {
    return w.Create(cls, L"", WS_CHILD | WS_VISIBLE | style, r, &parent, id);
}
