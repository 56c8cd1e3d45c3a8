/*
 * Builds the tabbed quote reports on top of CQuoteTabbedView. Creation runs the base's OnCreate
 * first, then adds tabs or hides the strip, and ends by selecting the opening page. The block
 * reports turn a category and name into a page id through GetBlockCmdId; the cloud block reports
 * do so at activation instead of creation, because their name may come from the settings. Headers
 * and notices are painted over the band after the base has drawn its content.
 */
#include "app/alerts/views/report_views.h"

#include "app/alerts/yun_sel_report_bar.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config_xml.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

// The macros name CQuoteTabbedView as the base even for classes derived through CFixedBlockReport
// or CCloudBlockReport, since those two have no MFC class record. IsKindOf therefore cannot test
// for them.
IMPLEMENT_DYNCREATE(CTAYunReportView, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CPhaseStatReport, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CTAYunMIndexReportView, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CYunSelReportView, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CSchoolPoolReportView, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CIndustryGiantView, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CTacticsSelectReport, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CTacticsSelectRankingReport, CQuoteTabbedView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr uint8_t kShanghaiShenzhenMarket = 2;
constexpr int kMainIndexesPage = 1250;
constexpr int kBackgroundSlot = 1, kTextSlot = 9, kHeaderTextSlot = 18, kBoxSlot = 74;
constexpr int kHeaderFont = 1, kNoticeFont = 18;

block_info Block(const char* utf8_category, const char* utf8_name)
{
    // The literals are UTF-8, while block names are kept in code page 936, so both parts are
    // converted before they are compared or looked up.
    return {XStr::UTF82GBK(utf8_category), XStr::UTF82GBK(utf8_name)};
}

int BlockPage(const char* utf8_category, const char* utf8_name) { return GetBlockCmdId(Block(utf8_category, utf8_name)); }

void HideStrip(CQuoteTabbedView& view)
{
    // The strip may have no window yet; the layout is recomputed either way.
    if (view.GetStrip().m_hWnd) view.GetStrip().ShowWindow(SW_HIDE);
    view.RecalcLayout();
}

// A box of the palette's box colour with the text centred in it on one line.
void DrawTextBox(CDC* dc, const CRect& box, const CString& text)
{
    dc->FillSolidRect(&box, XGetColor(kBoxSlot));
    // DrawText takes a rectangle it may change, so it gets a copy. Font, text colour and
    // transparent mode are the caller's to set, and DT_VCENTER works only together with
    // DT_SINGLELINE.
    CRect inner = box;
    dc->DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

block_info CloudBlock(const char* utf8_name) { return Block("云选股", utf8_name); }

// ---- the market reports ----

int CTAYunReportView::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 from OnCreate makes MFC give up the window, so no tab is added to a view whose
    // base failed.
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    const bool market = QuoApi::MarketExist(kShanghaiShenzhenMarket);
    if (market) {
        AddMarketMenuTab(L"分类▼");
        AddPageTab(L"沪深A股", 1204);
        AddPageTab(L"沪深B股", 1205);
        AddPageTab(L"沪深指数", 1214);
        // A section the market does not know gives no tab; the others stay.
        AddSectionTab(L"中小板", 261);
        AddSectionTab(L"创业", 272);
        AddSectionTab(L"科创板", 527);
        AddPageTab(L"ETF", 1206);
        AddPageTab(L"可转债", 1235);
        AddSectionTab(L"板块指数", kBlockIndexSection);
        AddPageTab(L"风险", 1207);
        AddCategoryMenuTab(L"板块▼");
    }
    AddSelfBlockMenuTab(L"自选股▼");
    AddCustomBlockMenuTab(L"自定▼");
    AddPageTab(L"云选股", BlockPage("云选股", "云选股"));
    AddPageTab(L"云盯盘筛选", BlockPage("云盯盘筛选", "云盯盘筛选"));
    // Without the market its tabs are missing, so the view opens on page 0 instead of 1204; the
    // user block and cloud tabs are there in both cases.
    SelectPage(market ? 1204 : 0);
    return 0;
}

int CPhaseStatReport::OnCreate(LPCREATESTRUCT cs)
{
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    const bool market = QuoApi::MarketExist(kShanghaiShenzhenMarket);
    if (market) {
        AddMarketMenuTab(L"分类▼");
        const struct {
            const wchar_t* caption;
            int page;
        } pages[] = {{L"沪深A股", 1204}, {L"沪深B股", 1205}, {L"沪深京A股", 1238}, {L"沪深指数", 1214},
                     {L"中小板", 1209},  {L"创业", 1210},    {L"科创板", 1208},    {L"风险", 1207}};
        for (const auto& p : pages) AddPageTab(p.caption, p.page);
    }
    AddSelfBlockMenuTab(L"自选股▼");
    AddCustomBlockMenuTab(L"自定▼");
    // Follows the same rule as the cloud value report: 1204 is selected only if its tab was added
    // above.
    SelectPage(market ? 1204 : 0);
    return 0;
}

int CTAYunMIndexReportView::OnCreate(LPCREATESTRUCT cs)
{
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    HideStrip(*this);
    SelectPage(kMainIndexesPage);
    return 0;
}

// ---- the signal cloud screening ----

CYunSelReportView::CYunSelReportView() { SetWorkMode(1); }

// Defined here, where CYunSelReportBar is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete the bar.
CYunSelReportView::~CYunSelReportView() = default;

int CYunSelReportView::OnCreate(LPCREATESTRUCT cs)
{
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    m_bar = std::make_unique<CYunSelReportBar>(GetOwnerFrame(), this);
    // If the bar gets no window the view still opens: the other methods test m_hWnd, and the
    // header height is then 0. The bar is made before HideStrip recomputes the layout, so its
    // height is known by then.
    if (m_bar->CreateBar()) m_bar->ShowWindow(SW_SHOW);
    HideStrip(*this);
    SelectPage(BlockPage("信号云选股", "信号云选股"));
    return 0;
}

void CYunSelReportView::OnDestroy()
{
    // The bar's window goes before the base tears down the view; the bar object itself lives until
    // the view is deleted.
    if (m_bar && m_bar->m_hWnd) m_bar->DestroyWindow();
    CQuoteTabbedView::OnDestroy();
}

int CYunSelReportView::GetHeaderHeight()
{
    if (!m_bar || !m_bar->m_hWnd) return 0;
    CRect bar;
    m_bar->GetWindowRect(&bar);
    // GetWindowRect answers in screen coordinates, which does not matter here because only the
    // height is used.
    return bar.Height();
}

void CYunSelReportView::LayoutHeader(const CRect& band)
{
    if (!m_bar || !m_bar->m_hWnd) return;
    m_bar->MoveWindow(&band);
    m_bar->Invalidate();
}

void CYunSelReportView::Redraw()
{
    CQuoteTabbedView::Redraw();
    if (m_bar && m_bar->m_hWnd) m_bar->UpdateColors();
}

// ---- the fixed blocks ----

int CFixedBlockReport::OnCreate(LPCREATESTRUCT cs)
{
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    // FixedBlock and TabCaption are virtual, which works here because OnCreate runs on the
    // finished object; a call from this class's constructor would not reach the derived versions.
    const int page = GetBlockCmdId(FixedBlock());
    // The page is made this screen's current one before its tab is added and selected.
    single<CSymbolManager>().SetCurrentPage(page, GetScreenIndex());
    AddPageTab(TabCaption(), page);
    SelectPage(page);
    return 0;
}

block_info CSchoolPoolReportView::FixedBlock() const { return Block("QEN实战", "daze"); }

block_info CIndustryGiantView::FixedBlock() const { return Block("QEN实战", "行业龙头"); }

void CSchoolPoolReportView::DrawContent(CDC* dc)
{
    CQuoteTabbedView::DrawContent(dc);
    const CRect band = GetHeaderRect();
    if (!dc || band.IsRectEmpty()) return;
    dc->FillSolidRect(&band, XGetColor(kBackgroundSlot));
    // The previous font is kept and put back at the end, as the device context belongs to the
    // caller.
    CFont* old = dc->SelectObject(XGetFont(kNoticeFont));
    dc->SetTextColor(XGetColor(kTextSlot));
    dc->SetBkMode(TRANSPARENT);
    CRect text = band;
    text.left += 6;
    dc->DrawText(L"股票列表仅作为缠论结构展示，不作为投资推荐", &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
}

// ---- the strategy reports ----

block_info CCloudBlockReport::ShownBlock() const { return {XStr::UTF82GBK("云选股"), m_blockName}; }

void CCloudBlockReport::Activate()
{
    CQuoteTabbedView::Activate();
    // With no name there is no block to open, so the strip and the page stay as the base left
    // them. The page id is worked out at each activation, so a name loaded meanwhile takes effect
    // at the next one.
    if (m_blockName.empty()) return;
    HideStrip(*this);
    SelectPage(GetBlockCmdId(ShownBlock()));
}

void CCloudBlockReport::Redraw()
{
    // Only asks for a repaint, without erasing the background; the header takes its colours and
    // font afresh when DrawContent runs.
    if (m_hWnd) Invalidate(FALSE);
}

void CCloudBlockReport::DrawContent(CDC* dc)
{
    CQuoteTabbedView::DrawContent(dc);
    if (dc) DrawHeader(dc);
}

CRect CCloudBlockReport::DrawHeader(CDC* dc)
{
    const CRect band = GetHeaderRect();
    if (band.IsRectEmpty()) return CRect();
    dc->FillSolidRect(&band, XGetColor(kBackgroundSlot));
    // Font, text colour and transparent mode stay set on return; CTacticsSelectReport relies on
    // this to measure and draw its button in the same style.
    dc->SelectObject(XGetFont(kHeaderFont));
    dc->SetTextColor(XGetColor(kHeaderTextSlot));
    dc->SetBkMode(TRANSPARENT);
    const CString name = XStr::ASC2UNC(m_blockName);
    const CSize size = dc->GetTextExtent(name);
    // The box is 8 higher and 10 wider than the text and centred vertically in the band. A text of
    // 60 by 16 in a band of height 24 gives a box 24 high, from 10 to 80 right of the band's left
    // edge.
    const int height = size.cy + 8;
    const int top = band.top + (band.Height() - height) / 2;
    const CRect box(band.left + 10, top, band.left + size.cx + 20, top + height);
    DrawTextBox(dc, box, name);
    return box;
}

void CTacticsSelectReport::DrawContent(CDC* dc)
{
    CQuoteTabbedView::DrawContent(dc);
    if (!dc) return;
    const CRect name = DrawHeader(dc);
    if (name.IsRectEmpty()) return;
    const CString caption = L"加入自选";
    const CSize size = dc->GetTextExtent(caption);
    // The button stands 2 to the right of the name box, with the same height and the same 10 of
    // extra width. Its rectangle is kept for the hit test in OnLButtonDown; before the first
    // drawing it is empty and no click can match it.
    m_addButton = CRect(name.right + 2, name.top, name.right + size.cx + 12, name.bottom);
    DrawTextBox(dc, m_addButton, caption);
}

bool CTacticsSelectReport::LoadSettings(const SettingsNode& node)
{
    // If the base refuses the settings, the block name stays as it was.
    if (!CQuoteTabbedView::LoadSettings(node)) return false;
    m_blockName = config_xml::text_attribute(node, "Block");
    return true;
}

bool CTacticsSelectReport::SaveSettings(SettingsNode& node)
{
    if (!CQuoteTabbedView::SaveSettings(node)) return false;
    config_xml::set_attribute(node, "Block", XStr::GBK2UTF8(m_blockName));
    return true;
}

void CTacticsSelectReport::OnLButtonDown(UINT flags, CPoint point)
{
    CQuoteTabbedView::OnLButtonDown(flags, point);
    if (m_addButton.PtInRect(point)) AddToSelfBlock();
}

void CTacticsSelectReport::AddToSelfBlock()
{
    block_info chosen;
    // When no block is chosen, nothing is read or changed.
    if (!ChooseSelfBlock(this, chosen)) return;
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(ShownBlock(), members);
    if (!AddBlockMembers(chosen, members)) return;
    // Runs only after the members were added, so the chosen block's page is reset and the block
    // announced with the new members already in it.
    single<CSymbolManager>().ResetSymbolList(GetBlockCmdId(chosen));
    AnnounceBlock(chosen);
}

// The name is fixed at construction, so Activate finds a block to open without any stored
// settings.
CTacticsSelectRankingReport::CTacticsSelectRankingReport() { m_blockName = XStr::UTF82GBK("阶段排行"); }
