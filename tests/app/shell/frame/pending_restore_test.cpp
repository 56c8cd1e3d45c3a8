/*
 * Runs the application's pending restore directly with PendingRestore empty, naming a backup made
 * here and naming none, and judges it by the user's files and the log.
 */
#include "app/account/user_backup.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;

namespace {

class PendingRestore : public frame_world {};

TEST_F(PendingRestore, TheExitRestoresTheMarkedBackupAndLogsAFailure)
{
    const std::string user_file = XPath::GetUserPath() + "/Blocks/self.blk";
    write_tree_file(user_file, "at backup");
    ASSERT_TRUE(CUserBackup().Backup(L"20261217"));
    write_tree_file(user_file, "later");
    // Made after the backup: its absence later shows that a restore also removes files the backup
    // does not hold.
    write_tree_file(XPath::GetUserPath() + "/after.txt", "not in the backup");
    app = std::make_unique<CVelmorApp>();
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();

    ui.PendingRestore.clear();
    app->RunPendingRestore();
    EXPECT_EQ(::read_file(user_file), "later") << "nothing marked: nothing restored";

    ui.PendingRestore = "20261217";
    app->RunPendingRestore();
    EXPECT_EQ(::read_file(user_file), "at backup");
    EXPECT_FALSE(std::filesystem::exists(XPath::GetUserPath() + "/after.txt"));

    // No backup has this name, so the failure must be found in the log.
    ui.PendingRestore = "gone";
    app->RunPendingRestore();
    EXPECT_NE(::read_file(XPath::GetMainPath() + "/Log/velmor.log").find("\"gone\" failed"), std::string::npos);
    ui.PendingRestore.clear();
}

}  // namespace
