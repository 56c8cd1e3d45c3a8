// CMatrixTabbedView: the symbols-by-bars matrix list under a strip of market and block tabs; for
// tabs of indexes a member list below shows the constituents of the index picked above. Bit 1 of
// the work mode puts the system's own index category first and lets index tabs sort their lists
// by the formula.
#pragma once

#include "app/formulas/matrix/matrix_tabbed_base.h"

class CMatrixListView;

class CMatrixTabbedView : public CMatrixTabbedBase {
    DECLARE_DYNCREATE(CMatrixTabbedView)

public:
    static constexpr uint16_t kViewType = 37;
    // The system's own index category, in place of "重要指数" under work-mode bit 1.
    static constexpr UINT kOwnIndexTab = 17;

    uint16_t GetViewType() override { return kViewType; }

    CMatrixListView* GetMatrixList() const;
    CMatrixListView* GetMemberList() const;
    static bool ShowsMemberList(UINT code);
    // The matrix list sorts by the formula on index tabs, under work-mode bit 1.
    void UpdateSortMode(UINT code);

protected:
    uint16_t ListViewType() const override { return 36; }
    void PrepareLists(CBaseView* upper, CBaseView* lower) override;
    std::vector<MatrixTab> MakeTabs() const override;
    void OnTabChosen(UINT code) override { UpdateSortMode(code); }
    void LoadOwnSettings(const SettingsNode& node) override;
    void SaveOwnSettings(SettingsNode& node) override;
    void OnSettingsLoaded() override { BuildTabs(); }
};
