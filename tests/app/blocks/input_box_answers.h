// Answers the input boxes a test opens, in their own modal loop, as a user typing into them.
#pragma once

#include "app/blocks/input_string_dlg.h"
#include "platform/winui/testing.h"

#include <functional>
#include <string>

namespace input_box_test {

struct Question {
    std::wstring caption, prompt, text;  // the prompt without the ":" the box adds
};

inline std::wstring WindowText(CWnd* window)
{
    CString text;
    window->GetWindowText(text);
    return text.GetString();
}

// `answer` gets what the box shows and sets the text to type; false cancels the box. Other modal
// dialogs go to `others`.
inline void AnswerInputBoxes(std::function<bool(const Question& asked, std::wstring& typed)> answer,
                             std::function<void(CWnd* dialog)> others = {})
{
    qen::winui::testing::OnModalLoop([answer = std::move(answer), others = std::move(others)](CWnd* dialog) {
        auto* box = dynamic_cast<CInputStringDlg*>(dialog);
        if (!box) {
            if (others) others(dialog);
            return;
        }
        Question asked{WindowText(box), WindowText(box->GetDlgItem(CInputStringDlg::kPrompt)),
                       WindowText(box->GetDlgItem(CInputStringDlg::kEdit))};
        if (!asked.prompt.empty() && asked.prompt.back() == L':') asked.prompt.pop_back();
        std::wstring typed = asked.text;
        if (!answer(asked, typed)) {
            box->EndDialog(IDCANCEL);
            return;
        }
        box->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(typed.c_str());
        box->SendMessage(WM_COMMAND, IDOK, 0);
    });
}

}  // namespace input_box_test
