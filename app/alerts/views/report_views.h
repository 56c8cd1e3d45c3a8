// The tabbed quote reports of screening results, strategy results and cloud values. Each is a
// CQuoteTabbedView that differs only in its type, the column set of its lists (work mode 1 the
// cloud values, 3 the phase statistics), the tabs it builds, the page it opens on and a band above
// the list for a header or a notice.
#pragma once

#include "app/lists/reports/quote_tabbed_view.h"
#include "modules/block/block_info.h"

#include <memory>
#include <string>

class CYunSelReportBar;

// 40: the cloud values of the market lists.
class CTAYunReportView : public CQuoteTabbedView {
    DECLARE_DYNCREATE(CTAYunReportView)

public:
    CTAYunReportView() { SetWorkMode(1); }
    uint16_t GetViewType() override { return 40; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

// 62: the phase statistics of the market lists.
class CPhaseStatReport : public CQuoteTabbedView {
    DECLARE_DYNCREATE(CPhaseStatReport)

public:
    CPhaseStatReport() { SetWorkMode(3); }
    uint16_t GetViewType() override { return 62; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

// 61: the cloud values of the main indexes, without tabs.
class CTAYunMIndexReportView : public CQuoteTabbedView {
    DECLARE_DYNCREATE(CTAYunMIndexReportView)

public:
    CTAYunMIndexReportView() { SetWorkMode(1); }
    uint16_t GetViewType() override { return 61; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

// 55: the results of the signal cloud screening under its report bar, which runs it.
class CYunSelReportView : public CQuoteTabbedView {
    DECLARE_DYNCREATE(CYunSelReportView)

public:
    CYunSelReportView();
    ~CYunSelReportView() override;
    uint16_t GetViewType() override { return 55; }
    // The bar's window height; none before the bar has a window.
    int GetHeaderHeight() override;
    void LayoutHeader(const CRect& band) override;
    void Redraw() override;
    CYunSelReportBar* GetBar() const { return m_bar.get(); }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;

private:
    std::unique_ptr<CYunSelReportBar> m_bar;
};

// A report of one fixed block of the house picks, on a tab of its own.
class CFixedBlockReport : public CQuoteTabbedView {
protected:
    virtual block_info FixedBlock() const = 0;
    virtual CString TabCaption() const = 0;
    int OnCreate(LPCREATESTRUCT cs) override;
};

// 53: the house's structure pool, under a notice that it is no recommendation.
class CSchoolPoolReportView : public CFixedBlockReport {
    DECLARE_DYNCREATE(CSchoolPoolReportView)

public:
    static constexpr int kNoticeHeight = 24;
    uint16_t GetViewType() override { return 53; }
    int GetHeaderHeight() override { return kNoticeHeight; }
    void DrawContent(CDC* dc) override;

protected:
    block_info FixedBlock() const override;
    CString TabCaption() const override { return L"实战股票池"; }
};

// 65: the industry leaders.
class CIndustryGiantView : public CFixedBlockReport {
    DECLARE_DYNCREATE(CIndustryGiantView)

public:
    uint16_t GetViewType() override { return 65; }

protected:
    block_info FixedBlock() const override;
    CString TabCaption() const override { return L"行业龙头"; }
};

// A report of one block of the category "云选股", reopened at every activation, under a header
// with the block's name.
class CCloudBlockReport : public CQuoteTabbedView {
public:
    static constexpr int kHeaderHeight = 24;
    const std::string& GetBlockName() const { return m_blockName; }
    int GetHeaderHeight() override { return kHeaderHeight; }
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Redraw() override;
    // The block {"云选股", name}.
    block_info ShownBlock() const;

protected:
    // Draws the name box; its rectangle.
    CRect DrawHeader(CDC* dc);
    std::string m_blockName;  // code page 936
};

// 57: the results of the strategy cards, with "加入自选" to copy them into a user block.
class CTacticsSelectReport : public CCloudBlockReport {
    DECLARE_DYNCREATE(CTacticsSelectReport)

public:
    uint16_t GetViewType() override { return 57; }
    void DrawContent(CDC* dc) override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    const CRect& GetAddButtonRect() const { return m_addButton; }
    // Copies the shown block's members into a user block the user chooses.
    void AddToSelfBlock();

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    CRect m_addButton;
};

// 58: the strategy ranking ("阶段排行").
class CTacticsSelectRankingReport : public CCloudBlockReport {
    DECLARE_DYNCREATE(CTacticsSelectRankingReport)

public:
    CTacticsSelectRankingReport();
    uint16_t GetViewType() override { return 58; }
};

// The block of the strategy results and rankings.
block_info CloudBlock(const char* utf8_name);
