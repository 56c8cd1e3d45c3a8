// A report list that draws its rows itself: selected rows white on grey, chosen rows in blue.
#pragma once

#include "platform/winui/listctrl.h"

#include <vector>

class CListCtrlEx : public CListCtrl {
public:
    // The rows whose text is drawn blue (a copy is kept).
    void SetMarkedRows(const std::vector<int>& rows) { m_markedRows = rows; }
    const std::vector<int>& GetMarkedRows() const { return m_markedRows; }

    // Needs LVS_REPORT | LVS_OWNERDRAWFIXED.
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

private:
    bool IsMarked(int row) const;
    bool IsHighlighted(int row) const;

    std::vector<int> m_markedRows;
};
