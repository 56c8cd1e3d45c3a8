// The settings and the cloud copy of a trader's own data: 系统 → 系统设置 opens the options sheet,
// whose seven pages a click on each tab shows in turn; 系统 → 云端上传 packs the user's files and
// the server says it holds them; 系统 → 云同步 then finds the cloud copy equal to the local data and
// changes nothing, so the program goes on running.
#include "app/account/cloud_upload_dlg.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/propsheet.h"
#include "tests/app/journeys/journey_world.h"

#include <filesystem>

using namespace qen::winui::testing;

namespace {

constexpr int kSystemMenu = 0;

class SettingsJourney : public journey::journey_world {
protected:
    // Opens the frame's menu `index` from the title bar and chooses `command` in it, as the mouse does.
    void choose(int index, UINT command)
    {
        bool offered = false;
        AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
                offered = offered || ::GetMenuItemID(menu, i) == command;
            return offered ? command : 0u;
        });
        press_title(main->GetTitleBar()->GetMenuItemRect(index));
        AnswerPopupMenus({});
        ASSERT_TRUE(offered) << "menu " << index << " offers " << command;
    }

    static std::wstring caption_of(CWnd* wnd)
    {
        CString text;
        wnd->GetWindowText(text);
        return text.GetString();
    }
};

TEST_F(SettingsJourney, TheOptionsSheetShowsItsPagesAndTheUsersDataGoToTheCloudAndBack)
{
    ASSERT_TRUE(start());

    // The options: each tab clicked shows its page; Cancel leaves everything as it was.
    std::wstring sheet_caption;
    std::vector<std::wstring> tabs;
    std::vector<int> shown;
    OnModalLoop([&](CWnd* d) {
        auto* sheet = dynamic_cast<CPropertySheet*>(d);
        if (!sheet) return;
        sheet_caption = caption_of(sheet);
        CTabCtrl* strip = sheet->GetTabControl();
        for (int i = 0; i < strip->GetItemCount(); ++i) {
            wchar_t text[64] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            strip->GetItem(i, &item);
            tabs.emplace_back(text);
            CRect tab;
            strip->GetItemRect(i, &tab);
            Click(strip, tab.CenterPoint());
            Pump(100);
            shown.push_back(sheet->GetActiveIndex());
            if (tabs.back() == L"技术分析") shot("settings.png", sheet);
        }
        sheet->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    choose(kSystemMenu, 1014);
    // The menu posts its command: the sheet opens at the next pump.
    PumpUntil([&] { return !sheet_caption.empty(); }, 30000);
    OnModalLoop({});
    EXPECT_EQ(sheet_caption, L"选项");
    ASSERT_EQ(tabs.size(), 7u);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "each tab shows its own page";

    // The upload: the server's answer names where the data went.
    const std::string package = CUploadCloudDlg::LocalPackagePath();
    std::filesystem::remove(package);
    std::vector<std::wstring> statuses;
    const auto watch_status = [&](const std::wstring& prefix, const char* picture) {
        OnModalLoop([&, prefix, picture](CWnd* d) {
            auto* cloud = dynamic_cast<CUploadCloudDlg*>(d);
            if (!cloud) return;
            PumpUntil([&] { return cloud->m_nModalResult != -1 || cloud->GetStatusText().rfind(prefix, 0) == 0; }, 60000);
            statuses.push_back(cloud->GetStatusText());
            shot(picture, cloud);
            if (cloud->m_nModalResult == -1) cloud->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    };
    watch_status(L"用户自定义数据已经成功上传到云端", "cloud-upload.png");
    choose(kSystemMenu, 1010);
    PumpUntil([&] { return !statuses.empty(); }, 90000);
    OnModalLoop({});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], L"用户自定义数据已经成功上传到云端 [ 本机行情 ]");
    EXPECT_TRUE(std::filesystem::exists(package)) << "the package that went up";

    // The sync: asked first; the cloud copy is the one just sent, so nothing changes and the
    // program stays.
    statuses.clear();
    boxes.clear();
    box_answer = IDOK;
    watch_status(L"本地用户自定义数据已经是最新的了", "cloud-sync.png");
    const HWND window = main->GetSafeHwnd();
    choose(kSystemMenu, 1015);
    PumpUntil([&] { return !statuses.empty(); }, 90000);
    OnModalLoop({});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, L"云同步完成后，会自动退出系统，继续此操作吗？");
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], L"本地用户自定义数据已经是最新的了，不需要同步数据。");
    Pump(300);
    EXPECT_TRUE(::IsWindow(window)) << "nothing synced, the program goes on";
}

}  // namespace
