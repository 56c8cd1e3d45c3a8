// The group name box: it shows the name it is given and hands back what the edit holds on OK,
// untouched on cancel.
#include "app/alerts/staring_group_dlg.h"
#include "platform/winui/testing.h"

#include <gtest/gtest.h>

namespace {

namespace ui = qen::winui::testing;

TEST(StaringGroupDlg, ShowsTheNameAndReturnsTheEditOnOkOnly)
{
    const struct {
        const wchar_t* given;
        const wchar_t* typed;  // null: leave the edit as it opened
        INT_PTR button;
        const wchar_t* shown;
        const wchar_t* result;
    } cases[] = {
        {L"", L"趋势", IDOK, L"", L"趋势"},
        {L"旧组", nullptr, IDOK, L"旧组", L"旧组"},
        {L"旧组", L" 新组 ", IDOK, L"旧组", L" 新组 "},
        {L"旧组", L"新组", IDCANCEL, L"旧组", L"旧组"},
    };
    ui::EnsureApplication();
    for (const auto& c : cases) {
        CStaringGroupDlg dlg;
        dlg.SetName(c.given);
        std::wstring shown;
        ui::OnModalLoop([&](CWnd* box) {
            CString caption, text;
            box->GetWindowText(caption);
            EXPECT_EQ(std::wstring(caption.GetString()), L"筛选组");
            box->GetDlgItem(CStaringGroupDlg::kEdit)->GetWindowText(text);
            shown = text.GetString();
            if (c.typed) box->GetDlgItem(CStaringGroupDlg::kEdit)->SetWindowText(c.typed);
            CWnd* button = box->GetDlgItem(static_cast<int>(c.button));
            CRect r;
            button->GetClientRect(&r);
            ui::Click(button, r.CenterPoint());
        });
        const INT_PTR answer = dlg.DoModal();
        ui::OnModalLoop({});
        EXPECT_EQ(answer, c.button) << c.result;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(std::wstring(dlg.GetName().GetString()), c.result);
    }
}

}  // namespace
