// CDBMatrixTabbedView (view type 50): two two-period matrix views over a strip of tabs. The
// upper view shows the page a tab chooses; the lower one, in member-list mode, the constituents
// of the index clicked in the upper one, shown only for tabs whose pages list block indexes.
// Layout, activation, the split and the strip's look come from the shared matrix container.
#pragma once

#include "app/formulas/matrix/matrix_tabbed_base.h"

class CDBMatrixListView;

class CDBMatrixTabbedView : public CMatrixTabbedBase {
    DECLARE_DYNCREATE(CDBMatrixTabbedView)

public:
    static constexpr uint16_t kViewType = 50;
    // The drop-down tab of the two industry classifications; its pages list indexes.
    static constexpr UINT kIndustryTab = 15;

    uint16_t GetViewType() override { return kViewType; }

    CDBMatrixListView* GetMatrixList() const;
    CDBMatrixListView* GetMemberList() const;

protected:
    uint16_t ListViewType() const override;
    void PrepareLists(CBaseView* upper, CBaseView* lower) override;
    std::vector<MatrixTab> MakeTabs() const override;
    bool BuildTabMenu(UINT code, CMenu& menu) const override;
};

// Views 49 and 50 with the view factory, and the dialogs' resources.
void RegisterDBMatrixViews();
