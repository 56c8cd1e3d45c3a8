// "选择指标": picks one formula from a tree of formulas (and, for cross-period taggings, the period
// it is calculated in). The caller's mode decides the title and which formulas are offered.
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/treectrl.h"

#include <string>
#include <vector>

class CSelectStudyDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 135;
    static constexpr UINT kImages = 137;
    enum : int { kTree = 1000, kPeriod = 1050, kPeriodLabel = 1136 };
    // The modes: main-chart, sub-chart, coloured K-line, quantitative, tagging and matrix
    // formulas; any other mode offers every formula.
    enum : int { kMain = 0, kSub = 1, kColorKLine = 2, kQuant = 3, kTagging = 4, kMatrix = 5 };

    CSelectStudyDlg(int mode, CWnd* parent = nullptr);

    // After OK: the chosen formula's name, empty when no formula was selected.
    const std::wstring& GetStudyName() const { return m_name; }
    // After OK: the chosen period (meaningful in the tagging mode).
    unsigned short GetCycle() const { return static_cast<unsigned short>(m_period); }

    CTreeCtrl& GetTree() { return m_tree; }
    CComboBox& GetPeriodBox() { return m_periods; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillPeriods();
    void BuildFullTree(uint32_t flag);
    void BuildFlatTree(uint32_t flag, const wchar_t* category);
    HTREEITEM InsertFormula(const TAF_StudyPtr& study, HTREEITEM parent, bool origin);

    int m_mode;
    int16_t m_period = 0;
    std::wstring m_name;
    std::vector<TAF_StudyPtr> m_formulas;
    CImageList m_images;
    CTreeCtrl m_tree;
    CComboBox m_periods;
};

// Whether a market's prices are referenced to the previous settlement instead of the close.
bool IsSettlementMarket(unsigned char market);
