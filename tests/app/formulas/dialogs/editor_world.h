// The world of the formula dialog tests: a formula store of its own in a temporary folder, the
// editor run modally with a hook that drives it like a user, recorded message boxes with
// scripted answers, and typing routed like real keys.
#pragma once

#include "app/blocks/input_string_dlg.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "platform/winui/richedit.h"
#include "platform/winui/testing.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace editor_test {

using namespace qen::winui::testing;
using formula_test::gbk;
using formula_test::store;

inline std::wstring Text(const CWnd* window)
{
    CString text;
    window->GetWindowText(text);
    return text.GetString();
}

inline void Press(CWnd* dialog, int id)
{
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->GetSafeHwnd()));
}

// Types like a user at the keyboard into the focus window.
inline void Type(const std::wstring& text)
{
    for (wchar_t c : text) {
        const int vk = c >= L'a' && c <= L'z' ? c - L'a' + 'A' : c == L'\r' ? VK_RETURN : static_cast<int>(c & 0xFF);
        KeyPress(vk, std::wstring(1, c));
    }
    Pump();
}

// Collects the formula-changed messages posted to it.
class TargetWnd : public CWnd {
public:
    std::vector<std::pair<int, std::string>> received;  // code, "TAFormula"

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        if (m == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            std::string formula;
            for (int i = 0; i < msg->GetParamCount(); ++i)
                if (msg->GetParam(i)->GetName() == "TAFormula")
                    if (auto* p = msg->GetParamAs<TMsgParam<std::string, 14>>(i)) formula = p->GetValue();
            received.emplace_back(msg->GetCode(), formula);
            msg->Release();
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

class EditorWorld : public ::testing::Test {
public:
    static constexpr int kStillOpen = 99;

    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override
    {
        formula_test::fresh_store(folder.path());
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            messages.push_back(call.text);
            if (answers.empty()) return IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        OnModalLoop({});
        ResetHooks();
        if (target.GetSafeHwnd()) target.DestroyWindow();
        Pump();
    }

    // Runs the editor on `name` (empty: a new formula); `drive` acts in it once it shows. Input
    // boxes are answered from `inputs` (an empty optional text cancels), other dialogs go to
    // `nested`. Answers the run's end code, kStillOpen when the drive left it open.
    int Run(const std::string& name, const std::function<void(CFormulaEditDlg&)>& drive, CWnd* message_target = nullptr,
            const std::string& type_path = {})
    {
        CFormulaEditDlg dlg(message_target, nullptr);
        if (!name.empty()) dlg.SetStudy(name);
        if (!type_path.empty()) dlg.SetTypePath(type_path);
        OnModalLoop([&](CWnd* d) {
            if (auto* box = dynamic_cast<CInputStringDlg*>(d)) {
                asked.push_back(Text(box));
                if (inputs.empty() || inputs.front() == L"\x1b") {
                    if (!inputs.empty()) inputs.pop_front();
                    box->EndDialog(IDCANCEL);
                    return;
                }
                box->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(inputs.front().c_str());
                inputs.pop_front();
                box->SendMessage(WM_COMMAND, IDOK, 0);
                return;
            }
            if (auto* editor = dynamic_cast<CFormulaEditDlg*>(d)) {
                drive(*editor);
                if (editor->m_nModalResult == -1) editor->EndDialog(kStillOpen);
                return;
            }
            if (nested) nested(d);
        });
        const int result = static_cast<int>(dlg.DoModal());
        saved = dlg.GetStudy();
        return result;
    }

    TAF_StudyPtr Find(const std::string& name)
    {
        TAF_StudyPtr s;
        return store().FindStudy(name, s) ? s : nullptr;
    }
    static void SetText(CFormulaEditDlg& e, int id, const std::wstring& text) { e.GetDlgItem(id)->SetWindowText(text.c_str()); }
    static void SetRow(CFormulaEditDlg& e, int row, const std::vector<std::wstring>& cells)
    {
        for (size_t c = 0; c < cells.size(); ++c) e.GetGrid().SetItemText(row, static_cast<int>(c), cells[c].c_str());
    }
    void MakeTarget() { target.CreateEx(0, nullptr, L"target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }

    temp_folder folder;
    std::vector<std::wstring> messages;
    std::deque<int> answers;
    std::deque<std::wstring> inputs;
    std::vector<std::wstring> asked;
    std::function<void(CWnd*)> nested;
    TAF_StudyPtr saved;
    TargetWnd target;
};

}  // namespace editor_test
