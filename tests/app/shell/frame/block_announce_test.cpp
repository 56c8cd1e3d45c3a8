// The announcement of a block's new members: the block's page is rebuilt from the block store,
// and the "Block" message reaches the owner frame and every other frame once each.
#include "app/blocks/combo_shell_hooks.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/frame/combo_shell_hooks_install.h"
#include "app/shell/frame/block_announce.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "tests/app/shell/quote_world.h"
#include "platform/winui/testing.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <thread>

namespace {

using qen::winui::testing::Pump;

// Counts the "Block" messages it gets, with the blocks they name.
class BlockFrame : public CWnd {
public:
    std::vector<block_info> blocks;

    bool Make() { return CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr) != FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message != QEN_XWM_XMESSAGE) return CWnd::WindowProc(message, wp, lp);
        auto* msg = reinterpret_cast<XMessage*>(lp);
        if (msg->GetCode() == 14)
            if (const auto* p = msg->FindParam<XMsgParamBlock>(); p && p->GetName() == "Block") blocks.push_back(p->GetValue());
        msg->Release();
        return 1;
    }
};

class BlockAnnounce : public QuoteWorld {
protected:
    void SetUp() override
    {
        qen::winui::testing::EnsureApplication();
        QuoteWorld::SetUp();
        LoadBlocks(R"(<?xml version="1.0" encoding="utf-8"?><Config_V1>
            <CATEGORY N="自选板块"><BLK N="甲"><M S="1" C="000001"/></BLK></CATEGORY></Config_V1>)");
        block = {gbk("自选板块"), gbk("甲")};
        ASSERT_TRUE(AddBlockCmdId(block));
        ASSERT_TRUE(main.Make());
        ASSERT_TRUE(owner.Make());
        frames().Reset();
        frames().SetMainFrame(&main);
    }
    void TearDown() override
    {
        frames().Reset();
        RemoveBlockCmdId(block);
        main.DestroyWindow();
        owner.DestroyWindow();
        QuoteWorld::TearDown();
    }
    static CFrameManager& frames() { return boost::serialization::singleton<CFrameManager>::get_mutable_instance(); }
    static CSymbolManager& symbols() { return boost::serialization::singleton<CSymbolManager>::get_mutable_instance(); }

    block_info block;
    BlockFrame main, owner;
};

TEST_F(BlockAnnounce, ThePageIsRebuiltAndEachFrameIsToldOnce)
{
    const int page = GetBlockCmdId(block);
    std::vector<symbol_info> listed;
    ASSERT_TRUE(symbols().GetSymbolList(page, listed));
    ASSERT_EQ(std::find(listed.begin(), listed.end(), symbol_info{1, "000002"}), listed.end());
    symbols().SetCurrentPage(page, 7);
    ASSERT_TRUE(BlockApi::AddMember(block, {1, "000002"}));

    velmor::AnnounceBlockChange(block, &owner);
    Pump(200);
    ASSERT_TRUE(symbols().GetSymbolList(page, listed));
    EXPECT_NE(std::find(listed.begin(), listed.end(), symbol_info{1, "000002"}), listed.end()) << "the new member is listed";
    EXPECT_EQ(symbols().GetCurrentPage(7), 0);
    EXPECT_EQ(owner.blocks, std::vector<block_info>{block});
    EXPECT_EQ(main.blocks, std::vector<block_info>{block});

    // The owner being a registered frame does not tell it twice; no owner tells every frame.
    for (CWnd* announcer : {static_cast<CWnd*>(&main), static_cast<CWnd*>(nullptr)}) {
        main.blocks.clear();
        velmor::AnnounceBlockChange(block, announcer);
        Pump(200);
        EXPECT_EQ(main.blocks, std::vector<block_info>{block});
    }
}

// The composite calculation announces a computed composite from its worker thread through the
// hook the shell installs: the frame gets one "Block" naming the composite.
TEST_F(BlockAnnounce, TheCompositeTaskTellsTheFramesFromItsWorker)
{
    velmor::InstallComboShellHooks();
    const block_info composite{gbk("自定义组合商品"), gbk("五股组合")};
    std::thread worker([&] { GetComboShellHooks().broadcastBlock(composite); });
    worker.join();
    ASSERT_TRUE(qen::winui::testing::PumpUntil([&] { return !main.blocks.empty(); }, 20000));
    Pump(100);
    EXPECT_EQ(main.blocks, std::vector<block_info>{composite});
    EXPECT_TRUE(owner.blocks.empty()) << "not a registered frame";
    GetComboShellHooks() = ComboShellHooks{};
}

}  // namespace
