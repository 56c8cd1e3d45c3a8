// The alert window over a real engine: the hits of a tick newest on top, the window shown on each
// hit when the setting asks, one sound per quiet spell played in the background, the newest rows
// only, the chart messages of "分析" and the export of each listed symbol once.
#include "app/alerts/dialogs/alert_info_dlg.h"
#include "app/alerts/dialogs/alert_page_ids.h"
#include "app/config/config.h"
#include "base/common/xpath.h"
#include "dmc/BlockApi.h"
#include "dmc/dmc_basemodule.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/propsheet.h"
#include "platform/winui/system.h"
#include "platform/winui/testing_timers.h"
#include "tests/app/alerts/dialogs/alert_dialogs_world.h"
#include "tests/app/blocks/dialogs/block_choice_answers.h"

#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace qen::winui::testing;
using namespace std::chrono_literals;
using alert_dialogs_test::OwnerFrame;

// Returns the process-wide instance, so a value a test writes through it is the value the window
// reads from the same object.
template <class T> T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Holds one alert window over the owner frame and the alerter that come with alert_world. A test
// queues hits with Answer or hands them straight to AddHit, moves the clock with Second, and reads
// the rows back.
class AlertWindow : public alert_dialogs_test::alert_world {
protected:
    void TearDown() override
    {
        // The window goes first because it was built on the owner and the alerter, which belong to
        // the base fixture and are taken down after it.
        Close();
        alert_world::TearDown();
    }

    void Open()
    {
        // Some tests open the window several times in one body, so the one before is destroyed
        // first and its rows and timer cannot mix with the new ones.
        Close();
        window = std::make_unique<CAlertInfoDlg>(&owner, alerter);
        // A failed ASSERT leaves only this function, which is why callers wrap Open in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(window->Create(nullptr));
    }

    void Close()
    {
        // The handle may already be gone while the object still exists, so DestroyWindow runs only
        // with a live handle; reset then frees the object in either case.
        if (window && window->GetSafeHwnd()) window->DestroyWindow();
        window.reset();
    }

    // One tick of the intake timer on the process clock.
    void Second()
    {
        // The clock moves before the pump, so the intake timer is already due when the messages
        // are handled.
        clock.advance(1s);
        Pump();
    }

    std::wstring Cell(int row, int column) const { return window->GetList().GetItemText(row, column).GetString(); }

    // Builds a hit without going through the alerter. A cycle of 0 stands for a hit without a
    // formula period, and a nonzero one such as 101 is what OpenChart may pass on.
    static TAS_AlertInfoPtr Hit(const std::string& code, uint16_t cycle = 0)
    {
        auto hit = std::make_shared<TAS_AlertInfo>();
        hit->symbol = symbol_info{0x01, code};
        hit->cycle = cycle;
        return hit;
    }

    // A file the sound player takes: a RIFF header of the WAVE kind.
    static std::string WaveFile(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The length is given because the header holds zero bytes: built from the bare literal,
        // the string would end after five characters instead of 12. The stream is a temporary, so
        // the file is closed before the path is returned.
        std::ofstream(path, std::ios::binary) << std::string("RIFF\x24\0\0\0WAVE", 12);
        return path;
    }

    std::unique_ptr<CAlertInfoDlg> window;
};

TEST_F(AlertWindow, TheHitsOfOneTickComeTogetherTheLastOnTopAndEachShowsTheWindowWhenAsked)
{
    // One quote meets all three limits: 10.60 is above 10.50, below 10.80, and its 6.00% change is
    // over 1%. Hence the three rows expected below.
    ASSERT_NO_FATAL_FAILURE(Limits([](TAS_AlertSymbol& s) {
        s.up_price = 10.5f;
        s.down_price = 10.8f;
        s.change_limit = 1;
    }));
    for (const int tip : {0, 1}) {
        SCOPED_TRACE(tip);
        setting->S = tip;
        // Drops the messages of the pass before, so the count below belongs to this setting alone.
        owner.Forget();
        ASSERT_NO_FATAL_FAILURE(Open());
        Answer();
        EXPECT_EQ(window->GetRowCount(), 0) << "taken at the timer only";
        Second();
        ASSERT_EQ(window->GetRowCount(), 3);
        ASSERT_EQ(window->GetList().GetItemCount(), 3);
        EXPECT_EQ(window->GetHit(0), alerter.GetLastAlert().get()) << "the last queued on top";
        EXPECT_EQ(Cell(0, 1), L"10:00");
        EXPECT_EQ(Cell(0, 2), L"10.60");
        EXPECT_EQ(Cell(0, 3), L"6.00%");
        EXPECT_NE(Cell(0, 5).find(L"超过1.00%"), std::wstring::npos) << "caption and description";
        // The upper price was the first hit queued, so it lies at the bottom, in row 2.
        EXPECT_NE(Cell(2, 5).find(L"上破10.50元"), std::wstring::npos);
        Pump();
        // With the option on there is one message for each of the three hits, not one for the
        // tick.
        const size_t shows = tip ? 3u : 0u;
        ASSERT_EQ(owner.received.size(), shows);
        for (XMessage* m : owner.received) EXPECT_EQ(m->GetParamAs<XMsgParamULong>(0)->GetValue(), 1104u);
    }
}

TEST_F(AlertWindow, ASoundPlaysInTheBackgroundOncePerFiveQuietSeconds)
{
    // A single limit makes each Answer worth one hit, so the two rounds of a case give two rows.
    ASSERT_NO_FATAL_FAILURE(Limits([](TAS_AlertSymbol& s) { s.up_price = 10.5f; }));
    WaveFile(XPath::GetResPath() + "/Windows Notify.wav");
    const std::string own_sound = WaveFile(XPath::GetUserPath() + "/sounds/ding.wav");
    std::vector<SoundCall> sounds;
    CatchSounds([&](const SoundCall& call) { sounds.push_back(call); });
    // Mode 1 plays the notify file, mode 2 the file named in the setting, mode 0 nothing. A second
    // hit 3 s after the first falls inside the five quiet seconds and adds no sound; one 6 s after
    // it plays again.
    const struct {
        int mode;
        std::chrono::seconds gap;
        size_t played;
    } cases[] = {{1, 3s, 1}, {1, 6s, 2}, {2, 6s, 2}, {0, 6s, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", gap " << c.gap.count());
        setting->M = c.mode;
        setting->F = own_sound;
        sounds.clear();
        ASSERT_NO_FATAL_FAILURE(Open());
        Answer();
        Second();
        // Second adds the missing second, so the two intakes lie exactly the gap apart: for 3 s, 2
        // s here and 1 s there.
        clock.advance(c.gap - 1s);
        Answer();
        Second();
        // The quiet spell holds back the sound, never the row.
        ASSERT_EQ(window->GetRowCount(), 2);
        ASSERT_EQ(sounds.size(), c.played);
        for (const SoundCall& sound : sounds) {
            EXPECT_EQ(sound.flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC)) << "never stalls the window";
            if (c.mode == 1) EXPECT_TRUE(sound.name.ends_with(L"/Windows Notify.wav")) << sound.name;
            else EXPECT_TRUE(sound.name.ends_with(L"/sounds/ding.wav")) << sound.name;
        }
    }
}

TEST_F(AlertWindow, TheListKeepsTheNewestRowsWithTheirHits)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    std::vector<std::weak_ptr<TAS_AlertInfo>> given;
    // Runs one past the limit: the codes go from 0 to kMaxRows, so exactly one hit has to drop
    // out.
    for (size_t i = 0; i <= CAlertInfoDlg::kMaxRows; ++i) {
        auto hit = Hit(std::to_string(i));
        // A weak pointer does not keep the hit alive, and the local one ends with the pass. From
        // then on only the window can hold it, which lets the last check see the release.
        given.push_back(hit);
        window->AddHit(hit);
    }
    EXPECT_EQ(window->GetRowCount(), static_cast<int>(CAlertInfoDlg::kMaxRows));
    EXPECT_EQ(window->GetList().GetItemCount(), static_cast<int>(CAlertInfoDlg::kMaxRows));
    EXPECT_EQ(window->GetHit(0)->symbol.code, std::to_string(CAlertInfoDlg::kMaxRows));
    EXPECT_EQ(window->GetHit(CAlertInfoDlg::kMaxRows - 1)->symbol.code, "1");
    // The list item carries the raw address of its hit, so rows and hits must be trimmed together
    // or a row would point at a freed hit.
    EXPECT_EQ(window->GetList().GetItemData(CAlertInfoDlg::kMaxRows - 1),
              reinterpret_cast<DWORD_PTR>(window->GetHit(CAlertInfoDlg::kMaxRows - 1)));
    EXPECT_TRUE(given.front().expired()) << "the oldest hit went with its row";
}

TEST_F(AlertWindow, AnalysisPostsThePeriodOfAFormulaHitOnlyWhenTheOptionAsks)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    window->AddHit(Hit("000001", 0));
    window->AddHit(Hit("000002", 101));  // row 0
    // The fourth code, 5, appears only for the hit with period 101 and with the option at 1. Row 2
    // lies past the two rows, so nothing is posted.
    const struct {
        int row;
        int option;
        std::vector<int> codes;
    } cases[] = {{1, 1, {1, 3, 9}}, {0, 1, {1, 3, 5, 9}}, {0, 0, {1, 3, 9}}, {2, 1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", option " << c.option);
        // Set without opening the window again, so the option has to be read at the moment the
        // chart is asked for.
        single<CConfig>().GetTAConfig().Alert = c.option;
        owner.Forget();
        window->OpenChart(c.row);
        Pump();
        ASSERT_EQ(owner.Codes(), c.codes);
        if (c.codes.empty()) continue;
        EXPECT_EQ(owner.received[0]->GetParamAs<XMsgParamULong>(0)->GetValue(), 5407u);
        EXPECT_EQ(owner.received[1]->GetParamAs<XMsgParamSymbol>(0)->GetValue(), window->GetHit(c.row)->symbol);
        // The period sits at index 2 only when there are four messages; with three, that place
        // belongs to the closing message.
        if (c.codes.size() == 4) EXPECT_EQ(owner.received[2]->GetParamAs<XMsgParamUShort>(0)->GetValue(), 101);
        EXPECT_EQ(owner.received.back()->GetParamAs<XMsgParamByte>(0)->GetValue(), 0);
    }
}

TEST_F(AlertWindow, ExportAddsEachSymbolOnceAndAsksOnlyForABlockWithMembers)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Top first the rows read 000001, 000001, 000002, 000001, which leaves two symbols to export,
    // 000001 ahead of 000002.
    for (const char* code : {"000001", "000002", "000001", "000001"}) window->AddHit(Hit(code));
    const block_info block = user_blocks::Block("Picked");
    ASSERT_LT(dmc_BM::get_mutable_instance().create_block(block.category, block.name), 100);
    AnswerBlockChoice(block);
    std::vector<std::wstring> asked;
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        asked.push_back(call.text);
        return IDOK;
    });
    window->OnExport();
    EXPECT_TRUE(asked.empty()) << "an empty block is filled without a question";
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(block, members);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].code, "000001") << "the order of the rows, top first";

    // The block now has two members, so this second export must ask; the recorded OK lets it be
    // emptied first.
    window->AddHit(Hit("000003"));
    window->OnExport();
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"选中板块有股票品种，是否删除原有板块股票品种？"}));
    BlockApi::GetMemberList(block, members);
    EXPECT_EQ(members.size(), 3u) << "emptied, then the three listed symbols";
}

TEST_F(AlertWindow, ItsSettingsSheetKeepsTheEditsOnOkAndReadsTheFilesAgainOnCancel)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Writes the files first, so that there is a stored state for Cancel to read back.
    ASSERT_TRUE(alerter.Save());
    std::vector<std::wstring> asked;
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        asked.push_back(call.text);
        return IDCANCEL;
    });
    // Cancel comes first on purpose: after an OK the files hold mode 2, and the 0 expected for
    // Cancel could no longer be seen.
    for (const int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end);
        int pages = 0;
        // Starts at 1 so that the expected 0 proves the sheet was really shown and the timer
        // looked up.
        int intake_while_open = 1;
        OnModalLoop([&](CWnd* dialog) {
            auto* sheet = dynamic_cast<CPropertySheet*>(dialog);
            if (!sheet) return;
            pages = sheet->GetPageCount();
            intake_while_open = TimerPeriod(window.get(), CAlertInfoDlg::kIntakeTimer);
            sheet->SetActivePage(pages - 1);
            CPropertyPage& sound = *sheet->GetActivePage();
            sound.CheckRadioButton(alert_page_ids::kNoSound, alert_page_ids::kSoundFile, alert_page_ids::kSoundFile);
            // Checking the radio button by call sends no click, so the page gets the click message
            // it would have had from the user.
            sound.SendMessage(WM_COMMAND, MAKEWPARAM(alert_page_ids::kSoundFile, BN_CLICKED), 0);
            sheet->SendMessage(WM_COMMAND, end, 0);
        });
        window->OnSettings();
        // The hook refers to locals of this pass and is cleared before they go.
        OnModalLoop({});
        EXPECT_EQ(pages, 3) << "no combinations page";
        EXPECT_EQ(intake_while_open, 0) << "no hit is taken while the sheet is open";
        EXPECT_EQ(TimerPeriod(window.get(), CAlertInfoDlg::kIntakeTimer), static_cast<int>(CAlertInfoDlg::kIntakeMs));
        // Loading again replaces what is in memory, so the check below sees what reached the
        // files.
        ASSERT_TRUE(alerter.Load());
        EXPECT_EQ(alerter.GetSetting()->M, end == IDOK ? 2 : 0) << "saved on OK only";
    }
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"预警系统还未启动，你是否启动预警系统？"}));
}

}  // namespace
