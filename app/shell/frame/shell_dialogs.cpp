/*
 * Joins the start-up, the frame and the views to dialogs of other subsystems. Some functions open
 * a window directly, such as the login or the exit question. InstallViewDialogs instead stores
 * callbacks in shared hook tables, so that lower-level code reaches the frames and dialogs without
 * depending on them; it has to run before a view uses those hooks.
 */
#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/frame/main_frame_data_commands.h"

#include "app/account/diary_dlg.h"
#include "app/alerts/dialogs/alert_prompt.h"
#include "app/alerts/result_block.h"
#include "app/pages/page_owner.h"
#include "app/shell/frame/frame_manager.h"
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
    // Built at first use, so a runner can be set at any time, even during static initialisation.
    // It starts empty, which means the real dialog.
    static LoginRunner runner;
    return runner;
}

}  // namespace

void SetLoginRunner(LoginRunner runner) { login_runner() = std::move(runner); }

LoginOutcome RunLogin(bool auto_login)
{
    // A set runner replaces the dialog entirely: its outcome is returned as it is and no dialog is
    // constructed.
    if (login_runner()) return login_runner()(auto_login);
    CSimpleLoginDlg dialog(auto_login, nullptr);
    LoginOutcome outcome;
    outcome.dialogResult = static_cast<int>(dialog.DoModal());
    // Read after DoModal has returned, while the dialog object still exists.
    outcome.result = dialog.GetLoginResult();
    return outcome;
}

int AskExit(CWnd* frame)
{
    const wchar_t* question = IsDownloadRunning() ? L"\r正在下载数据，是否依然退出？" : L"您确定退出本系统吗？请选择:";
    const int answer = ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, question, L"退出确认",
                                    MB_OKCANCEL | MB_ICONQUESTION);
    // Any answer but OK, closing the box included, gives 2 and so counts as staying.
    return answer == IDOK ? 1 : 2;
}

void ClosePopups(CWnd*)
{
    CloseDownloadWindow();
}

void SaveSignalSettings() { boost::serialization::singleton<CSigNoConfig>::get_mutable_instance().Save(); }

int ViewTypeOf(CWnd* view)
{
    // The cast gives null both for a null pointer and for a window of another class, so either
    // ends as type 0.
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
        // The hook takes the period first, but ChooseStudyDialog takes the formula first. Both are
        // references, so the choice goes straight back to the caller.
        return ChooseStudyDialog(CSelectStudyDlg::kTagging, parent, formula, period);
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
