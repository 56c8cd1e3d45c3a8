// The signal screening dialog's "筛选" against the loopback server: the day's signal list comes
// in chunks the first time, later screenings in this run (also in a new opening) screen at once,
// and a download that cannot end stops with a message.
#include "app/alerts/staring_sel_filter_dlg.h"
#include "app/alerts/staring_signal_download.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "base/common/xpath.h"
#include "tests/app/alerts/cloud_world.h"
#include "tools/quote-server/signal_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace screening_test;
using SD = CStaringSelFilterDlg;

// Spelled out in bytes because Open compares it for exact equality with the node texts of the
// tree.
const std::string kSignalDigitalRoot = "\xCA\xFD\xD7\xD6\xBB\xF5\xB1\xD2";  // 数字货币

// A range tree whose 数字货币 entry holds the given symbols.
class SignalRange : public SigRangeSource {
public:
    // Fill this before Open checks the entry; MarketSymbols hands out a copy of whatever it holds
    // at the time of the call.
    std::vector<symbol_info> symbols;
    bool MarketExist(uint8_t market) const override { return market == 16; }
    std::vector<std::string> Categories() const override { return {}; }
    // The market argument is ignored, so the list may mix markets: one test puts a symbol of
    // market 1 under the entry for market 16.
    std::vector<symbol_info> MarketSymbols(uint8_t) const override { return symbols; }
};

// Runs the dialog against the loopback server. A test logs in, fills the range, then calls Open
// and Screen; the outcome shows in the messages said, the block's members and the frame's posts.
class SignalScreening : public CloudWorld {
protected:
    void SetUp() override
    {
        CloudWorld::SetUp();
        // The downloaded state outlives a dialog, so a list left by an earlier test would let the
        // first screening skip its download.
        StaringSignalDownload::ForgetDownloaded();
        // Must come before any GetUserPath call, so that the condition file lands in this test's
        // temporary folder.
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(XPath::GetUserPath());
        // The first signal of the server's rotation, one group ticked.
        choice = quote_server::nth_signal_choice(0);
        // Group and condition are both enabled and carry the values of choice, the same ones
        // Expected filters by.
        std::ofstream(XPath::CombinePath(XPath::GetUserPath(), "StaringSelFilterCfg.xml"))
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><CONFIG_V1><Group N=\"A\" E=\"1\">"
            << "<Study S=\"s\" N=\"n\" SigID=\"" << choice.indicator << "\" Signal=\"" << choice.signal
            << "\" Enable=\"1\" HisType=\"" << choice.period
            << "\" CheckTime=\"0\" BeginTime=\"000000\" EndTime=\"000000\"/></Group></CONFIG_V1>";
        // 12,000 signals take three requests of 5,000, 5,000 and 2,000, leaving 7,000 and then
        // 2,000 in the status text.
        loopback.adjust = [](quote_server::server_options& o) { o.opening_signals = 12000; };
    }
    void TearDown() override
    {
        Close();
        StaringSignalDownload::ForgetDownloaded();
        XPath::SetProgramFileSource(nullptr);
        CloudWorld::TearDown();
    }

    void Open()
    {
        dlg = std::make_unique<SD>(&frame, nullptr);
        dlg->SetRangeSource(&range);
        ASSERT_TRUE(dlg->Create(SD::kTemplate, nullptr));
        const auto& nodes = dlg->GetRangeTree().Nodes();
        // Node indexes and tree items differ, hence TreeItemOf. If no text matches, nothing is
        // checked and no error is raised here.
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].text == kSignalDigitalRoot) dlg->GetTree().SetCheck(dlg->TreeItemOf(static_cast<int>(i)), TRUE);
    }
    // May be called again after the dialog is gone, as TearDown does when a test has already
    // closed it.
    void Close()
    {
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
    }
    // SendMessage returns after the handler has run, so a screening that needs no download has
    // finished by then.
    void Screen() { dlg->SendMessage(WM_COMMAND, SD::kScreen, 0); }
    // The count is cumulative for the server, so a test compares it with an earlier value.
    uint64_t ChunksAsked() const { return loopback.server->requests_seen(ta_signal_request_pkt2::ID); }

    // What the test finds in the downloaded list: the range's symbols that show the signal.
    std::vector<symbol_info> Expected() const
    {
        // Reads the stored list independently of the dialog, so it is meaningful once the download
        // has ended.
        XTASignalData list;
        list.m_nGroup = QuoApi::MarketExist(16) ? 3 : 1;
        list.ReadTASignalData();
        // A set sorts the symbols and counts one with several matching signals once; the block's
        // members are sorted before the comparison for the same reason.
        std::set<symbol_info> found;
        const std::set<symbol_info> in_range(range.symbols.begin(), range.symbols.end());
        for (const xtasignal_t& s : list.m_vSignals)
            if (s.item24 == choice.indicator && s.item25 == choice.signal && s.item23 == choice.period &&
                in_range.count(s.symbol))
                found.insert(s.symbol);
        return {found.begin(), found.end()};
    }

    temp_folder tree;
    SignalRange range;
    quote_server::signal_choice choice;
    // Declared last and so destroyed first, while the range it points to still exists.
    std::unique_ptr<SD> dlg;
};

TEST_F(SignalScreening, TheFirstScreeningDownloadsInChunksLaterOnesScreenAtOnce)
{
    LogIn();
    for (const auto& m : quote_server::server_installation(dmc_test::small_data()).markets)
        for (const auto& spec : m.symbols) range.symbols.push_back({m.id, spec.code});
    Open();
    Screen();
    std::set<std::wstring> statuses;
    // The status is sampled at each check, as later chunks overwrite it; a message ends the wait.
    ASSERT_TRUE(DeliverUntil([&] {
        statuses.insert(dlg->GetStatus());
        return !said.empty();
    }));
    EXPECT_EQ(ChunksAsked(), 3u) << "12,000 signals in chunks of 5,000";
    EXPECT_TRUE(statuses.count(L"开始下载盯盘快照数据, 剩余:7000条。"));
    EXPECT_TRUE(statuses.count(L"开始下载盯盘快照数据, 剩余:2000条。"));
    EXPECT_TRUE(StaringSignalDownload::Downloaded());
    const std::vector<symbol_info> expected = Expected();
    // Without this, two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty()) << "the rotation's first signal is on some symbol";
    auto members = Members("云盯盘筛选");
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, expected);
    EXPECT_EQ(said, std::vector<std::wstring>{L"共选出" + std::to_wstring(expected.size()) + L"只股票，已切换到云盯盘筛选页面。"});
    const block_info block{Gbk("云盯盘筛选"), Gbk("云盯盘筛选")};
    qen::winui::testing::Pump();
    EXPECT_EQ(frame.posts, (std::vector<std::string>{"command 4433", "command " + std::to_string(GetBlockCmdId(block)),
                                                     "block " + block.name}));

    // A new opening screens at once.
    Close();
    said.clear();
    Open();
    Screen();
    // Checked before any Deliver, so the result cannot have waited for a server reply.
    EXPECT_EQ(said.size(), 1u) << "screened without waiting";
    // Gives a stray request the chance to reach the server before the count is compared.
    Deliver();
    EXPECT_EQ(ChunksAsked(), 3u) << "nothing asked again";
}

TEST_F(SignalScreening, ADownloadWhoseCountDoesNotFallEndsWithAMessage)
{
    LogIn();
    loopback.server->stick_signal_remaining(true);
    // One symbol is enough to get past the check for an empty range and reach the download.
    range.symbols = {{1, "600000"}};
    Open();
    Screen();
    ASSERT_TRUE(DeliverUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said, std::vector<std::wstring>{L"盯盘快照数据下载异常，请稍后重试。"});
    EXPECT_FALSE(StaringSignalDownload::Downloaded());
    const uint64_t asked = ChunksAsked();
    Deliver();
    EXPECT_EQ(ChunksAsked(), asked) << "no request after the end";
    EXPECT_TRUE(Members("云盯盘筛选").empty());
}

}  // namespace
