// The frame's commands, page navigation, in-process messages and keyboard pre-translation.
#include "app/account/download_quote_dlg.h"
#include "app/backtest/dialogs/multi_review_dlg.h"
#include "app/backtest/dialogs/position_calc_dlg.h"
#include "app/backtest/phase_stat/phase_stat_dlg.h"
#include "app/blocks/dialogs/block_operation_dlg.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/pages/info_control_bar.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/screening_commands.h"
#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "platform/titlebar/custom_title.h"
#include "platform/winui/dialog.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <initializer_list>

namespace {

// The one shared instance of T in the process. Config, symbols and the frame list reached through
// it are common to all frames, so a change made by one frame is seen by the others.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

bool one_of(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Page names are narrow strings compared byte by byte. The escapes keep these bytes the same
// whatever encoding the source file is saved in.
const char kBuiltInPage[] = "\xB4\xB4\xBD\xA8\xB0\xE6\xC3\xE6";  // 创建版面
// Where OnGoBack goes once the history is empty.
const char kQuotePage[] = "\xB7\xD6\xC0\xE0\xB1\xA8\xBC\xDB";    // 分类报价

// One row per preset command. PostPresets looks the row up by id and posts its fields in the order
// they stand here.
struct Preset {
    int id;
    const char* main;  // null: the TA option "LongDefaultStudy"
    const char* w1;
    const char* w2;
    const char* w3;  // null: none
    int final_command;
};

// The indicators that the analysis pages put in their charts (main chart, windows 1 to 3).
const Preset kPresets[] = {
    {4410, "NFBFD", "VOL", "MACD", "CHDL", 6184},
    {4411, "NCHBZS", "VOL", "NMACD\xC3\xE6\xBB\xFD", "CHDL", 6184},                    // NMACD面积
    {4412, "NCHDZS", "VOL", "NMACD\xB6\xCE\xC3\xE6\xBB\xFD", "CHDL", 6184},            // NMACD段面积
    {4415, "N\xD7\xDF\xCA\xC6\xB7\xD6\xBD\xE2_\xCF\xDF\xB6\xCE", "VOL", "MACD", "CHDL", 6184},  // N走势分解_线段
    {4418, "NCHBZS", "MACD1", "MACD2", "MACD3", 6184},
    {4421, "NCHFB", "VOL", "MACD", "CHDL", 6184},
    {4427, "\xB6\xE0\xBC\xB6\xC1\xAA\xC1\xA2", "VOL", "MACD", "CHDL", 6184},      // 多级联立
    {4428, "\xC7\xF8\xBC\xE4\xCF\xDF", "VOL", "MACD", "CHDL", 6184},              // 区间线
    {4429, "\xD2\xBB\xB8\xF9\xBD\xEE", "VOL", "MACD1", "MACD2", 6184},            // 一根筋
    {4430, "WNMR_\xB1\xCA", "VOL", "MACD1", "MACD2", 6184},                       // WNMR_笔
    {4431, "WNMR_\xCF\xDF\xB6\xCE", "VOL", "MACD1", "MACD2", 6184},               // WNMR_线段
    {4432, "N\xD7\xDF\xCA\xC6\xB7\xD6\xBD\xE2_\xB1\xCA", "VOL", "MACD", "CHDL", 6184},  // N走势分解_笔
    {4445, nullptr, "\xC1\xBF\xD6\xF9", "MACD", nullptr, 6183},                  // 量柱
};

}  // namespace

// ---- page navigation ----

void CMainFrame::OnPageCommand(UINT id)
{
    if (!m_pageFrame) return;
    int target = static_cast<int>(id);
    // All preset commands share page 4403; only target changes, while id is kept for the buttons
    // and the presets. For example 4410 shows page 4403, checks button 4410 and posts the row of
    // 4410.
    if (one_of(target, {4410, 4411, 4412, 4415, 4418, 4421, 4427, 4428, 4429, 4430, 4431, 4432, 4445})) target = 4403;
    else if (target == 5410) target = 4409;
    else if (target == 5411) target = 4452;
    else if (target == 5407) {
        // 5407 is content with the current page if one of its views is of type 7; then neither the
        // page nor the history changes. Otherwise it goes to 4403.
        std::list<CWnd*> views;
        m_pageFrame->GetViews(views);
        if (std::any_of(views.begin(), views.end(), [](CWnd* v) { return velmor::ViewTypeOf(v) == 7; })) return;
        target = 4403;
    } else if (target == 5408) {
        // 5408 switches between two pages: from 4402 to 4403, from any other page to 4402. The
        // target is posted as a command, and this call ends without a history entry of its own.
        XMsgSender(this).PostCommand(m_pageFrame->GetCurrentPageCmd() == 4402 ? 4403 : 4402);
        return;
    }
    // The name must be read before the switch, since afterwards the page frame reports the new
    // page. It enters the history only when the switch succeeded, so a refused command leaves no
    // entry to go back to.
    const std::string noted = m_pageFrame->GetCurrentPageName();
    if (!m_pageFrame->ShowPageByCmd(target)) return;
    LeaveLayoutEdit();
    m_pageHistory.push_back(noted);
    // The command's own id: the analysis presets check their tool buttons, the pages their
    // navigation buttons.
    CheckPageButtons(static_cast<int>(id));
    UpdatePageCaption();
    // Last, because the formulas are meant for the charts of the page that was just shown. An id
    // without a row in kPresets posts nothing.
    PostPresets(id);
}

// Posts the formulas of one preset to this frame: first the main chart (index -1), then windows 1
// to 3, then the closing command. Posting lets the page switch in OnPageCommand finish before any
// of it is handled.
void CMainFrame::PostPresets(UINT id)
{
    const Preset* preset = nullptr;
    for (const Preset& p : kPresets)
        if (p.id == static_cast<int>(id)) preset = &p;
    if (!preset) return;
    const XMsgSender self(this);
    const CTAConfig& ta = single<CConfig>().GetTAConfig();
    // With the option OnlyChangeMainStudy set, the user's own indicator windows are left as they
    // are. 4418 and 4428 ignore the option and post their whole row.
    const bool main_only = ta.OnlyChangeMainStudy != 0 && id != 4418 && id != 4428;
    // Only the row of 4445 has no main formula: it posts 1130 first and then the configured
    // LongDefaultStudy.
    if (!preset->main) self.PostCommand(1130);
    self.PostTAFormula(preset->main ? preset->main : ta.LongDefaultStudy, -1);
    // This leaves out the closing command too. With the option on, 4410 posts just NFBFD; with it
    // off, also VOL, MACD, CHDL and 6184.
    if (main_only) return;
    self.PostTAFormula(preset->w1, 1);
    self.PostTAFormula(preset->w2, 2);
    if (preset->w3) self.PostTAFormula(preset->w3, 3);
    self.PostCommand(static_cast<unsigned long>(preset->final_command));
}

// Called after a page switch, so it judges the page now shown. A system page other than
// kBuiltInPage ends layout editing; a user's page keeps it. The toggle is reached only while
// editing is on, so it can't switch editing on here.
void CMainFrame::LeaveLayoutEdit()
{
    if (!m_pageFrame) return;
    const std::string name = m_pageFrame->GetCurrentPageName();
    if (m_pageFrame->IsSysPage(name) && name != kBuiltInPage && m_pageFrame->GetEditMode()) ToggleLayoutEdit();
}

// Shows the page noted last. The page being left is not noted, so repeated calls walk steadily
// backwards: with A, B in the history they show B, then A, then the quote page.
void CMainFrame::OnGoBack()
{
    if (!m_pageFrame) return;
    std::string name = kQuotePage;
    if (!m_pageHistory.empty()) {
        name = m_pageHistory.back();
        // Removed before the page is shown, so a name that can't be shown any more is dropped and
        // the next call tries the one before it.
        m_pageHistory.pop_back();
    }
    if (!m_pageFrame->ShowPage(name)) return;
    LeaveLayoutEdit();
    // The history holds names, so the command for the buttons is looked up from the name. No
    // presets are posted on the way back.
    CheckPageButtons(m_pageFrame->GetPageCmd(name));
    UpdatePageCaption();
}

void CMainFrame::ShowPageByName(const std::string& name)
{
    // A page can be asked for by message before the page frame has its window; the request is then
    // dropped.
    if (!m_pageFrame || !m_pageFrame->GetSafeHwnd()) return;
    const std::string noted = m_pageFrame->GetCurrentPageName();
    if (!m_pageFrame->ShowPage(name)) return;
    LeaveLayoutEdit();
    m_pageHistory.push_back(noted);
}

// Makes the navigation bar and the title bar agree with one command id. Both are cleared first, so
// an id without a button leaves nothing checked. Some ids, such as 4425 and 4437, have a button on
// both bars.
void CMainFrame::CheckPageButtons(int id)
{
    if (m_navBar) {
        m_navBar->UncheckAll();
        if (one_of(id, {4401, 4402, 4403, 4416, 4419, 4420, 4423, 4425, 4433, 4435, 4436, 4437, 5410, 5411}))
            m_navBar->CheckButton(id);
        // The reverse of the mapping in OnPageCommand: 5410 shows page 4409 and 5411 shows page
        // 4452. The button is therefore checked as well when the page's own id comes in, as it can
        // from OnGoBack.
        if (id == 4409) m_navBar->CheckButton(5410);
        if (id == 4452) m_navBar->CheckButton(5411);
        // The whole range 5501 to 6000 shares the single button 5409.
        if (id >= 5501 && id <= 6000) m_navBar->CheckButton(5409);
    }
    m_title->UncheckAllToolButton();
    if (one_of(id, {4410, 4411, 4412, 4414, 4415, 4417, 4418, 4421, 4424, 4425, 4427, 4428, 4429, 4430, 4431, 4432,
                    4437, 4445}))
        m_title->CheckToolButton(static_cast<UINT>(id));
    m_title->RefreshFrame();
}

void CMainFrame::UpdatePageCaption()
{
    std::string name = m_pageFrame ? m_pageFrame->GetCurrentPageName() : std::string();
    // Only a user's page gets the prefix; system pages and kBuiltInPage show their bare name. The
    // prefix is narrowed first because the name is a narrow string, and the joined text is widened
    // once below.
    if (m_pageFrame && !name.empty() && !m_pageFrame->IsSysPage(name) && name != kBuiltInPage)
        name = XStr::UNC2ASC(L"自定义版面 - ") + name;
    m_title->SetPageInfoText(XStr::ASC2UNC(name));
    m_title->RefreshFrame();
}

// ---- layout editing ----

void CMainFrame::ToggleLayoutEdit()
{
    // Without a menu the mode isn't changed either, so the check mark of 3701 and the edit mode
    // stay in step.
    const HMENU menu = GetFrameMenu();
    if (!menu || !m_pageFrame) return;
    // Holds the state before the switch, which is why the check mark below is cleared when this is
    // true.
    const bool editing = m_pageFrame->GetEditMode();
    m_pageFrame->SetEditMode(!editing);
    ::CheckMenuItem(menu, 3701, MF_BYCOMMAND | (editing ? MF_UNCHECKED : MF_CHECKED));
}

// Unlike ToggleLayoutEdit this can be called again while editing is on and leaves it on.
void CMainFrame::SwitchEditingOn()
{
    const HMENU menu = GetFrameMenu();
    if (!menu || !m_pageFrame) return;
    m_pageFrame->SetEditMode(true);
    ::CheckMenuItem(menu, 3701, MF_BYCOMMAND | MF_CHECKED);
}

// ---- commands ----

bool CMainFrame::RunFixedCommand(UINT id)
{
    // Asked before the switch, so an id that RunDataCommand claims never reaches the cases below.
    if (RunDataCommand(id)) return true;
    switch (id) {
        case 1001:
            velmor::RunLogin(false);
            return true;
        case 1002:
            NetApi::DisconnectSvr();
            return true;
        case 1008: {
            const std::string url = single<CConfig>().GetNetConfig().GetHelpUrl();
            if (!url.empty()) ::ShellExecute(m_hWnd, L"open", XStr::ASC2UNC(url), nullptr, nullptr, SW_SHOWNORMAL);
            return true;
        }
        case 1107: OnPageCommand(4422); return true;
        case 1101: RunFormulaManager(this, this); return true;
        case 1112: ShowNotifyList(); return true;
        case 1109: ShowStaringPlate(); return true;
        case 1103: RunAlertSettings(); return true;
        case 1104: ShowAlertWindow(); return true;
        case 4003: CPositionCalcDlg().DoModal(); return true;
        case 1113: {
            // Also reached from the views, which hand the command to their owner frame.
            CMultiStudyReviewDlg review(this);
            review.SetOwnerFrame(this);
            review.DoModal();
            return true;
        }
        case 1124: ShowStaringSelFilter(); return true;
        case 1102: case 1110: case 1111: velmor::RunScreeningCommand(this, id); return true;
        case 1134: {
            CPhaseStatDlg phase(this);
            // The dialog gets the download as a function to call and need not know the shell.
            phase.SetQuoteDownload(velmor::RunQuoteDownload);
            phase.DoModal();
            return true;
        }
        case 1108: {
            // The shown page doesn't change with 1108, so the buttons and the caption are set
            // again from that page before the browser opens.
            if (m_pageFrame) CheckPageButtons(m_pageFrame->GetCurrentPageCmd());
            UpdatePageCaption();
            ::ShellExecute(m_hWnd, L"open", XStr::ASC2UNC(single<CConfig>().GetNetConfig().GetVideoUrl()), nullptr,
                           nullptr, SW_SHOWNORMAL);
            return true;
        }
        case 4201: OnGoBack(); return true;
        case 3701: ToggleLayoutEdit(); return true;
        case 4419:
            // The ranking board shows nothing until a market category follows its page: chosen
            // from the menu it opens on 沪深A股, as from the navigation bar.
            OnPageCommand(4419);
            // Posted after the page switch. 3107 lies outside the ids OnXMessage keeps for itself,
            // so it is passed on to the views of the page shown by then.
            XMsgSender(this).PostCommand(3107);
            return true;
        default: break;
    }
    // The order of the groups from here on decides who gets an id, as the first one to return true
    // ends the search. The cell ids return the page frame's own answer; only without a page frame
    // do they get as far as the last line, which merely answers them.
    if (RunPageCommand(id)) return true;
    // The frame's own cell properties and cell types act on the page frame's active cell.
    if (m_pageFrame && (id == 3729 || (id >= 3801 && id <= 4000))) return m_pageFrame->RunCellCommand(id);
    if (RunCloudCommand(id)) return true;
    // 4419 lies in this range but was taken by the switch above, which adds the market category.
    if (id >= 4401 && id <= 6000) {
        OnPageCommand(id);
        return true;
    }
    if (RunSettingsCommand(id)) return true;
    if (id == 1024) {
        // Block arithmetic: no parent window, this frame told about a save.
        CBlockOperationDlg arithmetic(this, nullptr);
        arithmetic.DoModal();
        return true;
    }
    // The dialogs of the other subsystems come with them: their commands are answered, no more.
    return one_of(static_cast<int>(id), {1018, 1124, 3704, 6901}) ||
           (id >= 3721 && id <= 3729) || (id >= 3801 && id <= 4000);
}

// True means the item's state is decided here. False leaves it to the framework, which greys an
// item that has no handler in a message map.
bool CMainFrame::UpdateCommandUI(UINT id, CCmdUI* ui)
{
    switch (id) {
        case 1001: ui->Enable(!NetApi::IsConnected()); return true;
        case 1002: ui->Enable(NetApi::IsConnected()); return true;
        default: break;
    }
    if (m_pageFrame && (id == 3701 || id == 3703 || id == 3708 || id == 3709)) {
        // These follow the kind of page: enabled on a user's page, greyed on a system page.
        // Without a page frame they fall through to IsCommandBuilt, which refuses them.
        ui->Enable(!m_pageFrame->IsSysPage(m_pageFrame->GetCurrentPageName()));
        return true;
    }
    // 3721 to 4000 make sense only while the layout is being edited.
    if (m_pageFrame && id > 3720 && id <= 4000) {
        ui->Enable(m_pageFrame->GetEditMode());
        return true;
    }
    if (IsCommandBuilt(id)) {
        ui->Enable(TRUE);
        return true;
    }
    return false;
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info)
{
    // The framework passes handler_info when it only asks whether a handler exists, so the command
    // must not run then. What isn't answered here takes the normal route through the base class.
    if (code == CN_COMMAND && !handler_info && RunFixedCommand(id)) return TRUE;
    if (code == CN_UPDATE_COMMAND_UI && extra && UpdateCommandUI(id, static_cast<CCmdUI*>(extra))) return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, handler_info);
}

void CMainFrame::OnQuickBarCommand(WPARAM id, LPARAM flag)
{
    // The flag chooses the way: page ids with a nonzero flag are posted as commands, while with
    // flag 0 only the four ids at the end are shown, and at once. So 4439 works with either flag,
    // but 4401 with flag 0 does nothing.
    if (id >= 4401 && id <= 6000 && flag != 0) XMsgSender(this).PostCommand(static_cast<unsigned long>(id));
    else if (id == 1008) RunFixedCommand(1008);
    else if (id == 1020) RunSettingsCommand(1020);
    else if (id == 1009) {
        const std::string url = single<CConfig>().GetNetConfig().GetVideoUrl();
        if (!url.empty()) ::ShellExecute(m_hWnd, L"open", XStr::ASC2UNC(url), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (flag == 0 && one_of(static_cast<int>(id), {4439, 4453, 4454, 4455})) {
        OnPageCommand(static_cast<UINT>(id));
    }
}

// ---- in-process messages ----

void CMainFrame::PassOnToViews(XMessage* msg)
{
    if (!m_pageFrame || !m_pageFrame->GetSafeHwnd()) return;
    std::list<CWnd*> views;
    // Asked anew for each message, so the views are those of the page shown at this moment.
    m_pageFrame->GetViews(views);
    for (CWnd* view : views) {
        if (!view || !view->GetSafeHwnd()) continue;
        // Each posted copy owns one reference, which the receiving view has to release. It is
        // added before posting because the message must not depend on the sender once it is
        // queued; if posting fails nobody will receive it, so the reference is taken back here.
        msg->AddRef();
        if (!view->PostMessage(QEN_XWM_XMESSAGE, 0, reinterpret_cast<LPARAM>(msg))) msg->Release();
    }
}

// Takes over one reference to the message and gives it back at the end, so after the null check no
// branch may return early. Each branch acts on the message and may clear pass_on to keep it from
// the views.
void CMainFrame::OnXMessage(XMessage* msg)
{
    if (!msg) return;
    bool pass_on = true;
    const int code = msg->GetCode();
    if (code == 3 || code == 23) ForwardToStaringPlate(msg);
    if (code == 1) {
        if (const auto* p = msg->GetParamAs<XMsgParamULong>(0)) {
            const auto id = static_cast<UINT>(p->GetValue());
            // Commands the frame answers itself stop here. Other ids go on to the views, including
            // those the branches below also act on, such as 3731 or 1104.
            if ((id >= 4401 && id <= 6000) || id == 1108 || id == 1123 || id == 4201) {
                pass_on = false;
                if (id == 1123) OnPageCommand(single<CConfig>().GetInterfaceConfig().F10Mode != 0 ? 4435 : 4416);
                else if (id == 4201) OnGoBack();
                else if (id == 1108) RunFixedCommand(1108);
                else OnPageCommand(id);
            } else if (id == 3731) {
                // The test makes the toggle work in one direction only: editing already on stays
                // on. Then 3702 runs in either case.
                if (m_pageFrame && !m_pageFrame->GetEditMode()) ToggleLayoutEdit();
                RunFixedCommand(3702);
            } else if (id == 1104) {
                ShowAlertWindow();
            } else if (id == 1126) {
                RunDataCommand(1126);
            } else if (id == 6901) {
                TellNotifyList();
            }
        }
    } else if (code == 2) {
        pass_on = false;
        if (const auto* p = msg->GetParamAs<XMsgParamString>(0)) ShowPageByName(p->GetValue());
    } else if (code == 3) {
        if (const auto* p = msg->GetParamAs<XMsgParamSymbol>(0)) {
            // The current symbol is kept per screen, so frames on different screens can show
            // different symbols.
            single<CSymbolManager>().SetCurrentSymbol(p->GetValue(), m_screenIndex);
            const auto* flag = msg->GetParamAs<XMsgParamByte>(1);
            // Bit 0 of the flag allows a page change: 1 and 3 do, 2 does not. If the current page
            // doesn't follow symbol changes, 4403 is shown first, and the message passed on below
            // then reaches the views of that page.
            if (flag && (flag->GetValue() & 1) && m_pageFrame && !m_pageFrame->GetCurrentPageKeyChangeSymbol())
                OnPageCommand(4403);
        }
    } else if (code == 7) {
        if (m_pageFrame && m_pageFrame->GetSafeHwnd()) {
            std::list<CWnd*> views;
            m_pageFrame->GetViews(views);
            const bool shows_formula = std::any_of(views.begin(), views.end(), [](CWnd* v) {
                return one_of(velmor::ViewTypeOf(v), {7, 14, 16, 18, 20, 33, 41, 46});
            });
            // None of the views is of a type in the list, so 4403 is brought up before the message
            // is passed on to its views.
            if (!shows_formula) OnPageCommand(4403);
        }
    } else if (code == 11 || code == 12) {
        pass_on = false;
        // The message carries the view as a plain value; code 11 turns the full view on, code 12
        // off.
        if (const auto* p = msg->GetParamAs<XMsgParamView>(0); p && m_pageFrame)
            m_pageFrame->SetFullView(reinterpret_cast<CWnd*>(p->GetValue()), code == 11);
    } else if (code == 14) {
        // The symbol manager is shared by all frames, so only the main frame saves it. The message
        // still goes on to the views.
        if (m_isMain) single<CSymbolManager>().Save();
    } else if (code == 15) {
        pass_on = false;
        if (m_isMain && m_infoBar && m_infoBar->GetSafeHwnd()) {
            // Same ownership as in PassOnToViews: one reference for the information bar, taken
            // back if posting fails. Frames other than the main one drop the message.
            msg->AddRef();
            if (!m_infoBar->PostMessage(QEN_XWM_XMESSAGE, 0, reinterpret_cast<LPARAM>(msg))) msg->Release();
        }
    } else if (code == 23) {
        ApplyTitleAppearance();
        if (m_pageFrame) m_pageFrame->UpdateSkin();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ApplyNavigationImages();
        if (m_infoBar) m_infoBar->UpdateSkin();
    }
    // After the branches on purpose: a page switched above is already in place, and its views are
    // the ones that get the message.
    if (pass_on) PassOnToViews(msg);
    msg->Release();
}

// ---- keyboard ----

bool CMainFrame::HandleShortcut(const MSG* msg)
{
    const int key = static_cast<int>(msg->wParam);
    // A negative value means the key is held. GetKeyState gives the state that belongs to the
    // message being handled, not that of the moment.
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, alt = ::GetKeyState(VK_MENU) < 0;
    const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    // Returning true consumes Escape even when no wizard is open, so the focused view doesn't get
    // it.
    if (key == VK_ESCAPE) {
        HideKeyWizard();
        return true;
    }
    if (!ctrl) {
        // Alt+X is swallowed without any action.
        if ((key == 'X' || key == 'x') && alt) return true;
        return false;
    }
    switch (key) {
        case 'F': case 'f': RunFixedCommand(1101); return true;
        case 'T': case 't': RunFixedCommand(1102); return true;
        case 'M': case 'm':
            if (!down) return false;
            // From one of the listed pages Ctrl+M goes to 4405, from any other page to 4404; on
            // 4402, for example, it shows 4404.
            OnPageCommand(m_pageFrame && one_of(m_pageFrame->GetCurrentPageCmd(), {4403, 4405, 4406, 4426, 4434}) ? 4405
                                                                                                                : 4404);
            return true;
        case 'X': case 'x':
            if (!down) return false;
            OnPageCommand(4406);
            return true;
        default: return false;
    }
}

// Opens the wizard with the typed character as its first input. The character goes in through the
// constructor the first time and through SetInitialKey later, since the window is kept between
// uses.
void CMainFrame::ShowKeyWizard(wchar_t key)
{
    if (!m_keyWizard) {
        m_keyWizard = std::make_unique<CKeyWizzardDlg>(this, key);
        // The callback holds this frame's pointer; the wizard is a member of the frame and is
        // destroyed along with it. The chosen symbol goes out through the frame manager with this
        // frame as the sender.
        m_keyWizard->SetSymbolBroadcast([this](const symbol_info& symbol, unsigned char flag) {
            auto& frames = single<CFrameManager>();
            frames.BroadcastSymbol(this, symbol, flag);
            frames.BroadcastForce(this, 0);
        });
        if (!m_keyWizard->Create(CKeyWizzardDlg::kTemplate, this)) {
            // Without this reset a wizard without a window would be kept and the next key would
            // not try to create it again.
            m_keyWizard.reset();
            return;
        }
    } else {
        m_keyWizard->SetInitialKey(key);
    }
    m_keyWizard->ShowWindow(SW_SHOW);
}

void CMainFrame::HideKeyWizard()
{
    if (!m_keyWizard || !m_keyWizard->GetSafeHwnd()) return;
    // The window is only hidden, so old results are cleared to keep them from showing at the next
    // opening.
    m_keyWizard->ClearResults();
    m_keyWizard->ShowWindow(SW_HIDE);
}

bool CMainFrame::KeyWizardShown() const { return m_keyWizard && m_keyWizard->IsWindowVisible(); }

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // What goes to the wizard is its own: typing there must not open it again, a click there
    // must not hide it.
    if (const HWND wizard = m_keyWizard ? m_keyWizard->GetSafeHwnd() : nullptr;
        wizard && (msg->hwnd == wizard || ::IsChild(wizard, msg->hwnd)))
        return FALSE;
    // Shortcuts come before the base class, so a key handled here reaches neither the accelerators
    // nor the focused window.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && HandleShortcut(msg)) return TRUE;
    // A click outside the wizard closes it but isn't consumed; the clicked window still gets it.
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_LBUTTONDBLCLK ||
        msg->message == WM_RBUTTONDBLCLK)
        HideKeyWizard();
    if (msg->message == WM_CHAR) {
        const auto c = static_cast<wchar_t>(msg->wParam);
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, alt = ::GetKeyState(VK_MENU) < 0;
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        const bool typed = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                           c == L'*' || c == L'?' || c == 96 || c == 229 || (c == 191 && shift);
        if (typed && !ctrl && !alt) {
            // Lower-case letters are raised to capitals: for q this gives 113 - 97 + 65 = 81,
            // which is Q. Other characters go in unchanged.
            ShowKeyWizard(c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c);
            // The character is consumed only if the wizard is really visible; when its creation
            // failed, normal handling goes on.
            if (KeyWizardShown()) return TRUE;
        }
    }
    return CFrameWnd::PreTranslateMessage(msg);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_XMESSAGE) {
        // The message pointer travels in lp together with one reference, which OnXMessage
        // releases.
        OnXMessage(reinterpret_cast<XMessage*>(lp));
        return 0;
    }
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    if (message == QEN_XWM_BOSS_KEY) {
        OnBossKey();
        return 0;
    }
    if (message == WM_SPLITTER_FOLD) {
        // A view's fold button: the page frame folds or unfolds the cell.
        return m_pageFrame && m_pageFrame->GetSafeHwnd() ? m_pageFrame->OnSplitterFold(wp, lp) : 0;
    }
    if (message == UMESS_WM_QUICKBARNOTIFY) {
        OnQuickBarCommand(wp, lp);
        return 0;
    }
    if (message == WM_HOTKEY && wp == kBossHotKeyId) {
        // The frame that receives the hot key doesn't act on it directly. It has the frame manager
        // broadcast a message, and each frame reached runs its own OnBossKey in the branch above.
        single<CFrameManager>().BroadcastMessage(nullptr, QEN_XWM_BOSS_KEY, 0, 0);
        return 0;
    }
    return CFrameWnd::WindowProc(message, wp, lp);
}
