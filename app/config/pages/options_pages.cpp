/*
 * Runs four settings pages over the one shared CConfig. Opening a page copies the configuration
 * into its members, from which the data exchange fills the controls; OK copies the members back
 * and saves the record. The technical and intraday pages write only after a change was flagged,
 * the layout page compares its choices with the stored ones, and the last page saves on every OK.
 * After saving, the intraday page has the frames refreshed and the layout page posts commands to
 * its owner; the other two only save.
 */
#include "app/config/pages/options_pages.h"

#include "app/config/config.h"
#include "app/config/pages/settings_host.h"
#include "app/config/pages/settings_templates.h"
#include "app/shell/xmessage.h"
#include "platform/winui/scrollbar.h"

#include <boost/serialization/singleton.hpp>

#include <cstdio>

namespace {

// Every caller gets the same instance, so a field set by a page is visible to other readers even
// before it is saved.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The sliders' positions step through their values by the line size: value = position x size.
struct SliderSetup {
    int id;
    int low, high, line;
};
// Low, high and line size: the three sliders cover 0 to 5 in ones, 0 to 480 in tens and 60 to 720
// in sixties.
constexpr SliderSetup kGapSlider{1148, 0, 5, 1};
constexpr SliderSetup kKNumSlider{1147, 0, 48, 10};
constexpr SliderSetup kExdataSlider{1151, 1, 12, 60};

void set_up(CSliderCtrl& slider, const SliderSetup& s, int value)
{
    slider.SetRange(s.low, s.high);
    slider.SetLineSize(s.line);
    slider.SetTicFreq(1);
    // Integer division rounds down: a stored 125 with line size 10 puts the slider at 12, while
    // the edit still shows 125.
    slider.SetPos(value / s.line);
}

// (rows, columns) of the multi-window layouts.
constexpr int kLayouts[5][2] = {{2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};

}  // namespace

// ---- technical analysis ----

CPageTA::CPageTA(CWnd* owner) : CPropertyPage(velmor::kTATemplate), m_owner(owner)
{
    // Each page registers the templates itself, so none depends on another having been constructed
    // first.
    velmor::RegisterSettingsTemplates();
    MapControl(EN_CHANGE, 1139, &CPageTA::MarkModified);
    for (UINT id = 1132; id <= 1135; ++id) MapCommand(id, &CPageTA::MarkModified);
}

void CPageTA::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    // The sliders are only bound to their controls here; their values travel through the edits,
    // not through this exchange.
    DDX_Control(dx, kGapSlider.id, m_gapSlider);
    DDX_Control(dx, kKNumSlider.id, m_kNumSlider);
    DDX_Control(dx, kExdataSlider.id, m_exdataSlider);
    DDX_Text(dx, 1139, m_showGap);
    // Keeps the typed value within the range of the gap slider. The check belongs directly after
    // the exchange of the field it tests.
    DDV_MinMaxUInt(dx, m_showGap, 0, 5);
    DDX_Text(dx, 1149, m_showKNum);
    DDX_Text(dx, 1150, m_exdataNum);
    DDX_Check(dx, 1132, m_ding);
    DDX_Check(dx, 1133, m_alert);
    DDX_Check(dx, 1134, m_onlyMainStudy);
    DDX_Check(dx, 1135, m_tPlusOne);
}

BOOL CPageTA::OnInitDialog()
{
    const CTAConfig& ta = single<CConfig>().GetTAConfig();
    // The members are set before the base call, since that call copies them into the controls.
    m_showGap = static_cast<UINT>(ta.ShowGap);
    m_showKNum = ta.ShowKNum;
    m_exdataNum = ta.ExdataNum;
    m_ding = ta.Ding ? 1 : 0;
    m_alert = ta.Alert ? 1 : 0;
    m_onlyMainStudy = ta.OnlyChangeMainStudy ? 1 : 0;
    m_tPlusOne = ta.LhzbTj1 ? 1 : 0;
    CPropertyPage::OnInitDialog();  // binds the sliders and fills the controls
    // Setting up a slider sends messages to its window, so it has to wait until the base call has
    // bound it.
    set_up(m_gapSlider, kGapSlider, static_cast<int>(m_showGap));
    set_up(m_kNumSlider, kKNumSlider, m_showKNum);
    set_up(m_exdataSlider, kExdataSlider, m_exdataNum);
    UpdateData(FALSE);
    // Filling the edits raised change notices: nothing has been changed yet.
    m_modified = false;
    SetModified(FALSE);
    return TRUE;
}

void CPageTA::MarkModified()
{
    // This flag decides whether OnOK writes anything; SetModified only informs the property sheet.
    m_modified = true;
    SetModified(TRUE);
}

void CPageTA::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A scroll without a control gives id 0, which matches no slider and goes to the base class.
    const int id = bar ? bar->GetDlgCtrlID() : 0;
    if (id == kGapSlider.id || id == kKNumSlider.id || id == kExdataSlider.id) {
        if (id == kGapSlider.id) m_showGap = static_cast<UINT>(m_gapSlider.GetPos() * kGapSlider.line);
        // Position 12 gives 120, so moving the slider replaces an in-between value such as 125
        // with a multiple of ten.
        if (id == kKNumSlider.id) m_showKNum = m_kNumSlider.GetPos() * kKNumSlider.line;
        if (id == kExdataSlider.id) m_exdataNum = m_exdataSlider.GetPos() * kExdataSlider.line;
        // Shows the new number in the edit beside the slider.
        UpdateData(FALSE);
        MarkModified();
        return;
    }
    UpdateData(FALSE);
    CPropertyPage::OnHScroll(code, pos, bar);
}

void CPageTA::OnOK()
{
    // Without a change neither the record nor the file is touched. The flag is cleared after
    // saving, so another OnOK does not write again until something changes.
    if (m_modified) {
        CTAConfig& ta = single<CConfig>().GetTAConfig();
        ta.ShowGap = static_cast<int32_t>(m_showGap);
        ta.ShowKNum = m_showKNum;
        ta.ExdataNum = m_exdataNum;
        ta.Ding = m_ding ? 1 : 0;
        ta.Alert = m_alert ? 1 : 0;
        ta.OnlyChangeMainStudy = m_onlyMainStudy ? 1 : 0;
        ta.LhzbTj1 = m_tPlusOne ? 1 : 0;
        ta.Save();
        SetModified(FALSE);
        m_modified = false;
    }
    CPropertyPage::OnOK();
}

// ---- intraday chart ----

CPageMin::CPageMin(CWnd* owner) : CPropertyPage(velmor::kMinTemplate), m_owner(owner)
{
    velmor::RegisterSettingsTemplates();
    MapCommand(1132, &CPageMin::MarkModified);
    MapCommand(1133, &CPageMin::MarkModified);
}

void CPageMin::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, 1132, m_priceFill);
    DDX_Check(dx, 1133, m_colorVolume);
}

BOOL CPageMin::OnInitDialog()
{
    const CMinConfig& min = single<CConfig>().GetMinConfig();
    // Only 1 means fill, so a stored 2 shows unchecked and becomes 0 once the page is changed and
    // confirmed.
    m_priceFill = min.PriceFillMode == 1 ? 1 : 0;
    m_colorVolume = min.ColorVolume != 0 ? 1 : 0;
    return CPropertyPage::OnInitDialog();
}

void CPageMin::MarkModified()
{
    m_modified = true;
    SetModified(TRUE);
}

void CPageMin::OnOK()
{
    if (m_modified) {
        CMinConfig& min = single<CConfig>().GetMinConfig();
        min.PriceFillMode = m_priceFill;
        min.ColorVolume = m_colorVolume;
        min.Save();
        SetModified(FALSE);
        m_modified = false;
        // The refresh follows the assignment so that the frames draw with the new options. Without
        // a host the choice is only saved.
        if (CSettingsHost* host = CSettingsHost::Get()) host->RefreshFrames();
    }
    CPropertyPage::OnOK();
}

// ---- multi-window layouts ----

CPageInterface::CPageInterface(CWnd* owner) : CPropertyPage(velmor::kInterfaceTemplate), m_owner(owner)
{
    velmor::RegisterSettingsTemplates();
    // Covers all three radio groups: 1184 to 1188, 1189 to 1191 and 1192 to 1196.
    MapCommandRange(1184, 1196, &CPageInterface::OnRadio);
}

std::wstring CPageInterface::LayoutCaption(int index, bool five_way)
{
    // The three-way choice uses the first three rows of the same table: index 3 gives a caption
    // for five_way and empty text otherwise.
    if (index < 0 || index >= (five_way ? 5 : 3)) return {};
    const int rows = kLayouts[index][0], columns = kLayouts[index][1];
    wchar_t text[32];
    // Index 1 has 2 rows and 3 columns, so the caption starts with 6, the number of windows.
    std::swprintf(text, 32, L"%d图（%d行%d列）", rows * columns, rows, columns);
    return text;
}

void CPageInterface::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    // Each exchange names the first button of its group, and the member is the zero-based position
    // within it, which is also the index into kLayouts.
    DDX_Radio(dx, 1184, m_multiSymbol);
    DDX_Radio(dx, 1189, m_multiCycle);
    DDX_Radio(dx, 1192, m_minMultiSymbol);
}

BOOL CPageInterface::OnInitDialog()
{
    // Called first here because the captions need existing controls; the members loaded afterwards
    // therefore need their own UpdateData.
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < 5; ++i) {
        SetDlgItemText(1184 + i, LayoutCaption(i, true).c_str());
        SetDlgItemText(1192 + i, LayoutCaption(i, true).c_str());
    }
    for (int i = 0; i < 3; ++i) SetDlgItemText(1189 + i, LayoutCaption(i, false).c_str());
    const CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    m_multiSymbol = ui.MultiSymbolNum;
    m_multiCycle = ui.MultiCycleNum;
    m_minMultiSymbol = ui.MinMultiSymbolNum;
    UpdateData(FALSE);
    return TRUE;
}

// Nothing is recorded here, since OnOK finds out by comparison whether a choice really differs.
void CPageInterface::OnRadio(UINT) { SetModified(TRUE); }

void CPageInterface::OnOK()
{
    // Fetches the pressed buttons before comparing. Choosing another layout and then returning to
    // the old one saves and posts nothing.
    UpdateData(TRUE);
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    if (m_multiSymbol != ui.MultiSymbolNum || m_multiCycle != ui.MultiCycleNum ||
        m_minMultiSymbol != ui.MinMultiSymbolNum) {
        ui.MultiSymbolNum = m_multiSymbol;
        ui.MultiCycleNum = m_multiCycle;
        ui.MinMultiSymbolNum = m_minMultiSymbol;
        ui.Save();
        // The multi-symbol, multi-symbol intraday and multi-period views take these as their layouts.
        const XMsgSender owner(m_owner);
        // The command is a base number plus the layout index: index 2, three by three, posts 6242.
        // All three are posted even if only one choice changed.
        owner.PostCommand(static_cast<unsigned long>(6240 + m_multiSymbol));
        owner.PostCommand(static_cast<unsigned long>(6510 + m_minMultiSymbol));
        owner.PostCommand(static_cast<unsigned long>(6250 + m_multiCycle));
    }
    CPropertyPage::OnOK();
}

// ---- other switches ----

CPageOther::CPageOther(CWnd*) : CPropertyPage(velmor::kOtherTemplate)
{
    velmor::RegisterSettingsTemplates();
    for (UINT id = 1132; id <= 1134; ++id) MapCommand(id, &CPageOther::OnChange);
    MapControl(EN_CHANGE, 1236, &CPageOther::OnChange);
}

void CPageOther::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, 1132, m_symbolSync);
    DDX_Check(dx, 1133, m_useChrome);
    DDX_Check(dx, 1134, m_autoLogin);
    DDX_Text(dx, 1236, m_pageSeconds);
}

BOOL CPageOther::OnInitDialog()
{
    const CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    m_symbolSync = ui.MMSymbolSync ? 1 : 0;
    m_useChrome = ui.UseChrome ? 1 : 0;
    m_autoLogin = ui.AutoLogin ? 1 : 0;
    m_pageSeconds = ui.AutoPageSecond;
    CPropertyPage::OnInitDialog();
    // Filling the seconds edit can raise a change notice, so the mark is taken back after the base
    // call.
    SetModified(FALSE);
    return TRUE;
}

void CPageOther::OnChange() { SetModified(TRUE); }

void CPageOther::OnOK()
{
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    // There is no change flag on this page: all four fields are written and saved on each OK.
    ui.MMSymbolSync = m_symbolSync ? 1 : 0;
    ui.UseChrome = m_useChrome != 0;
    ui.AutoLogin = m_autoLogin != 0;
    ui.AutoPageSecond = m_pageSeconds;
    ui.Save();
    CPropertyPage::OnOK();
}
