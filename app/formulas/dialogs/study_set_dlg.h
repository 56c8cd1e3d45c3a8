// "设置指标": the user's own indicator buttons of the K-line view's formula bar (row 0 of the
// quick-bar configuration). A tree of the store's formulas on the left, the chosen names on the
// right; the row changes only at OK, so that Cancel leaves it as it was.
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/imagelist.h"

#include <string>
#include <vector>

class CListCtrl;
class CTreeCtrl;

class CStudySetDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 177;
    enum : int { kTree = 1000, kAdd = 1089, kRemove = 1090, kUp = 1109, kDown = 1110, kChosen = 1113 };

    // `mode` picks the caption and the formulas of the tree (the K-line view uses 4: all).
    explicit CStudySetDlg(int mode, CWnd* parent = nullptr);

    CTreeCtrl& GetTree() const;
    CListCtrl& GetChosen() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnOK() override;

private:
    void FillChosen();
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int step);
    int FirstSelectedRow() const;

    int m_mode;
    std::vector<TAF_StudyPtr> m_studies;  // keeps the records the tree items point at
    CImageList m_images;
};
