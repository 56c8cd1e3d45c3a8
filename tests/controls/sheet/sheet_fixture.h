// The sheet under test: a parent that logs every notification record and answers the scroll
// bar requests, and a sheet subclass that reads the protected state as the program's lists do.
#pragma once

#include "controls/sheet/sheet_wnd.h"
#include "tests/platform/winui/gui_fixture.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct SheetNotice {
    UINT code;
    std::array<int, 5> v;
};

class SheetParent : public CWnd {
public:
    std::vector<SheetNotice> notices;
    // Runs on each notification, inside it; its answer goes back to the sheet->
    std::function<LRESULT(const tagSHEETNOTIFYSTR&)> on_notify;

    struct BarRequest {
        BYTE operation;
        int bar;
        int value;
        CSSheetWnd* sender;
    };
    std::vector<BarRequest> bar_requests;
    CScrollBar* bars[2] = {nullptr, nullptr};  // answered to "give the bar control", by bar
    CWnd* scroll_target = nullptr;             // where the bars' scroll messages go

    std::vector<UINT> Codes(bool with_keys = false) const {
        std::vector<UINT> out;
        for (const SheetNotice& n : notices)
            if (with_keys || n.code != SSN_KEYDOWN) out.push_back(n.code);
        return out;
    }
    // (code, first value) of every notice but the key ones.
    std::vector<std::pair<UINT, int>> Pairs() const {
        std::vector<std::pair<UINT, int>> out;
        for (const SheetNotice& n : notices)
            if (n.code != SSN_KEYDOWN) out.emplace_back(n.code, n.v[0]);
        return out;
    }
    int Count(UINT code) const {
        int c = 0;
        for (const SheetNotice& n : notices) c += n.code == code;
        return c;
    }
    const SheetNotice* Last(UINT code) const {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    std::vector<BYTE> Operations() const {
        std::vector<BYTE> out;
        for (const BarRequest& r : bar_requests) out.push_back(r.operation);
        return out;
    }

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_NOTIFY) {
            const auto& n = *reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp);
            notices.push_back({n.hdr.code, {n.nValue1, n.nValue2, n.nValue3, n.nValue4, n.nValue5}});
            return on_notify ? on_notify(n) : 0;
        }
        if (m == SWRM_SCROLLBARCTRL) {
            auto* request = reinterpret_cast<tagSCROLLBARREQSTR*>(lp);
            const int bar = static_cast<int>(wp);
            bar_requests.push_back({request->nOperation, bar, request->nValue, request->pSender});
            if (request->nOperation == SSBR_GETCONTROL && (bar == SB_HORZ || bar == SB_VERT))
                request->pScrollBar = bars[bar];
            if (request->nOperation == SSBR_SHOW && (bar == SB_HORZ || bar == SB_VERT) && bars[bar])
                bars[bar]->ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
            return 0;
        }
        if ((m == WM_VSCROLL || m == WM_HSCROLL) && lp && scroll_target) return scroll_target->SendMessage(m, wp, lp);
        return CWnd::WindowProc(m, wp, lp);
    }
};

// The program's lists derive from the sheet and read its state; so do the tests. With `texts`
// set, cell texts come from it instead of the rows, as in a sheet of virtual rows.
class TestSheet : public CSSheetWnd {
public:
    using CSSheetWnd::FindItem;
    using CSSheetWnd::GetScrollInfo;
    using CSSheetWnd::OnItemInvertTracker;
    using CSSheetWnd::m_MemBitmap;
    using CSSheetWnd::m_nAnchorItem;
    using CSSheetWnd::m_nFirstVisibleColumn;
    using CSSheetWnd::m_nFirstVisibleItem;
    using CSSheetWnd::m_nLastVisibleColumn;
    using CSSheetWnd::m_nLastVisibleItem;
    using CSSheetWnd::m_nVScrollMax;
    using CSSheetWnd::m_nHScrollMax;
    using CSSheetWnd::m_rcClient;
    using CSSheetWnd::m_rcHeader;
    using CSSheetWnd::m_vSelectedItems;

    std::function<CString(int, int)> texts;
    mutable std::vector<std::pair<int, int>> asked;  // the cells whose texts were read
    std::vector<UINT> vscroll_codes;                 // WM_VSCROLL codes that reached the sheet

    CString GetItemText(int item, int column) const override {
        asked.emplace_back(item, column);
        return texts ? texts(item, column) : CSSheetWnd::GetItemText(item, column);
    }

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_VSCROLL) vscroll_codes.push_back(LOWORD(wp));
        return CSSheetWnd::WindowProc(m, wp, lp);
    }
};

class SheetTest : public GuiTest {
protected:
    static constexpr UINT kSheetId = 101;
    SheetParent parent;
    std::unique_ptr<TestSheet> sheet = std::make_unique<TestSheet>();

    void SetUp() override { ASSERT_TRUE(CreateTop(parent, 40, 40, 900, 600)); }
    void TearDown() override {
        sheet.reset();
        parent.DestroyWindow();
        GuiTest::TearDown();
    }

    // A new sheet at the parent's top left (the one before is destroyed); `cy` less the 20-pixel
    // header is the row area.
    void CreateSheet(int cx, int cy, DWORD style_ex = 0) {
        sheet = std::make_unique<TestSheet>();
        parent.notices.clear();
        parent.bar_requests.clear();
        parent.scroll_target = sheet.get();
        ASSERT_TRUE(sheet->Create(WS_CHILD | WS_VISIBLE, style_ex, CRect(0, 0, cx, cy), &parent, kSheetId));
        qen::winui::testing::Pump();
    }
    // Columns "c0", "c1"... of one width; the first `fixed` ones fixed.
    void AddColumns(int count, int width = 60, int fixed = 0) {
        for (int c = 0; c < count; ++c) {
            CString name;
            name.Format(L"c%d", c);
            sheet->InsertColumn(c, name, c < fixed ? SHEET_COLUMN_FIXED : 0, 0, width);
        }
    }
    // Rows whose cells read "r<row>c<column>"; the first `fixed` ones fixed.
    void AddRows(int count, int fixed = 0) {
        for (int r = 0; r < count; ++r) {
            auto* row = new CSItem;
            for (int c = 0; c < sheet->GetColumnCount(); ++c) row->SetGridText(c, CellText(r, c));
            if (r < fixed) row->SetStyle(SHEET_ITEM_FIXED);
            sheet->InsertItem(-1, row);
        }
    }
    static CString CellText(int row, int column) {
        CString s;
        s.Format(L"r%dc%d", row, column);
        return s;
    }
    // The indexes of the selected rows, in row order.
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int r = 0; r < sheet->GetItemCount(); ++r)
            if (sheet->GetItemState(r) & SHEET_ITEM_SELECTED) out.push_back(r);
        return out;
    }
    // The middle of a row on screen, in a column (both as the sheet lays them out now).
    CPoint RowPoint(int row, int column = 0) const {
        CRect r;
        EXPECT_TRUE(sheet->GetGridVisibleRect(row, column, r)) << "row " << row << " column " << column;
        return r.CenterPoint();
    }
    CPoint HeaderPoint(int column) const {
        CRect r;
        EXPECT_TRUE(sheet->GetColumnVisibleRect(column, r)) << "column " << column;
        return r.CenterPoint();
    }
};
