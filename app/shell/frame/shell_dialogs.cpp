#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/frame/main_frame_data_commands.h"

#include "app/account/diary_dlg.h"
#include "app/alerts/dialogs/alert_prompt.h"
#include "app/alerts/result_block.h"
#include "app/pages/page_owner.h"
#include "app/shell/frame/frame_manager.h"
#include "app/blocks/dialogs/batch_operate_dlg.h"
#include "app/blocks/dialogs/move_item_to_dlg.h"
#include "app/blocks/dialogs/self_select_symbol_dlg.h"
#include "app/blocks/dialogs/symbol_mark_tip.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/blocks/key_wizard_hook.h"
#include "app/lists/quote/quote_list_seams.h"
#include "app/lists/reports/quote_report_seams.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/config/signo_config.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/pages/base_view.h"
#include "app/pages/view_dialogs.h"
#include "platform/winui/dialog.h"

#include <boost/serialization/singleton.hpp>

#include <memory>

namespace velmor {

namespace {
LoginRunner& login_runner()
{
    static LoginRunner runner;
    return runner;
}

// The mark tip of the quote lists: one for the process, made for the list that shows it and
// made again when another list asks.
struct MarkTipHolder {
    std::unique_ptr<CSymbolMarkTip> tip;
    CWnd* owner = nullptr;
};

MarkTipHolder& mark_tip()
{
    static MarkTipHolder holder;
    return holder;
}

void ShowMarkTip(CWnd* owner, const CString& mark, const CString& note, CPoint at)
{
    MarkTipHolder& holder = mark_tip();
    if (!holder.tip || !holder.tip->GetSafeHwnd() || holder.owner != owner) {
        if (holder.tip && holder.tip->GetSafeHwnd()) holder.tip->DestroyWindow();
        holder.tip = std::make_unique<CSymbolMarkTip>(owner);
        holder.owner = owner;
        if (!holder.tip->Create(owner)) return;
    }
    holder.tip->SetMark(mark, note);
    owner->ClientToScreen(&at);
    holder.tip->SetWindowPos(&CWnd::wndTop, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void HideMarkTip()
{
    MarkTipHolder& holder = mark_tip();
    if (holder.tip && holder.tip->GetSafeHwnd()) holder.tip->ShowWindow(SW_HIDE);
}

}  // namespace

void SetLoginRunner(LoginRunner runner) { login_runner() = std::move(runner); }

LoginOutcome RunLogin(bool auto_login)
{
    if (login_runner()) return login_runner()(auto_login);
    CSimpleLoginDlg dialog(auto_login, nullptr);
    LoginOutcome outcome;
    outcome.dialogResult = static_cast<int>(dialog.DoModal());
    outcome.result = dialog.GetLoginResult();
    return outcome;
}

int AskExit(CWnd* frame)
{
    const wchar_t* question = IsDownloadRunning() ? L"\r正在下载数据，是否依然退出？" : L"您确定退出本系统吗？请选择:";
    const int answer = ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, question, L"退出确认",
                                    MB_OKCANCEL | MB_ICONQUESTION);
    return answer == IDOK ? 1 : 2;
}

void ClosePopups(CWnd*)
{
    CloseDownloadWindow();
    mark_tip().tip.reset();
    mark_tip().owner = nullptr;
}

void SaveSignalSettings() { boost::serialization::singleton<CSigNoConfig>::get_mutable_instance().Save(); }

int ViewTypeOf(CWnd* view)
{
    auto* base = dynamic_cast<CBaseView*>(view);
    return base ? base->GetViewType() : 0;
}

void InstallViewDialogs()
{
    InstallAlertDialogs();
    GetResultFrameHooks().screenIndex = [](CWnd* owner) {
        const CPageOwner* frame = PageOwnerOf(owner);
        return frame ? frame->GetScreenIndex() : 0;
    };
    GetResultFrameHooks().broadcastBlock = [](CWnd* owner, const block_info& block) {
        boost::serialization::singleton<CFrameManager>::get_mutable_instance().BroadcastBlock(owner, block);
    };
    GetViewDialogs().chooseTagging = [](CWnd* parent, unsigned short& period, std::string& formula) {
        return ChooseStudyDialog(CSelectStudyDlg::kTagging, parent, formula, period);
    };
    GetKeyWizardOpener() = [](CWnd* parent, wchar_t first_key) {
        CKeyWizzardDlg wizard(parent, first_key);
        wizard.SetPostResult(false);
        return wizard.DoModal() == IDOK ? wizard.GetResultSymbol() : symbol_info{};
    };
    UserBlockManagerSeam() = [](CWnd* owner_frame, CWnd* parent) {
        CSelfSelectSymbolDlg manager(owner_frame, parent);
        manager.DoModal();
    };
    GetQuoteListSeams().batchOperate = [](const std::vector<symbol_info>& symbols, int page, CWnd* owner_frame,
                                          CWnd* parent) {
        CBatchOperateDlg batch(owner_frame, parent);
        batch.SetSymbols(symbols, static_cast<unsigned>(page));
        batch.DoModal();
    };
    GetQuoteListSeams().showMarkTip = ShowMarkTip;
    GetQuoteListSeams().hideMarkTip = HideMarkTip;
    GetQuoteListSeams().moveItemTo = [](CWnd* parent, int, int, int& to) {
        CMoveItemToDlg ask(parent);
        if (ask.DoModal() != IDOK) return false;
        to = ask.m_nRow;
        return true;
    };
    // The block dialogs' own changes (new, renamed, removed blocks) reach every frame.
    user_blocks::SetBroadcaster([](CWnd* skip, const block_info& block) {
        boost::serialization::singleton<CFrameManager>::get_mutable_instance().BroadcastBlock(skip, block);
    });
    GetViewDialogs().diary = [](const symbol_info& symbol, CWnd* parent) {
        CDiaryDlg diary(parent);
        diary.SetSymbol(symbol);
        diary.DoModal();
    };
}

}  // namespace velmor
