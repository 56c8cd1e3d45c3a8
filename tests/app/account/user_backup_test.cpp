/*
 * Checks that backups of the user's files are made, listed, restored and removed correctly, on
 * real files in a test installation. Each test starts from the same small user tree and formula
 * folder, changes files through put(), calls CUserBackup and compares contents through get().
 * Failure cases matter as much as successes: a refused or failed operation has to leave both the
 * user's files and the older backup as they were. Two tests also point the global log folder into
 * the installation and clear it again at the end.
 */
#include "app/account/user_backup.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "tests/base/common/install_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class UserBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        user = XPath::GetUserPath();
        taf = XPath::GetTAFPath();
        fs::create_directories(taf);
        // Two user files and two user formula files belong in a backup; System.taf ships with the
        // program and does not.
        put(user + "/Blocks/self.blk", "watch");
        put(user + "/Interface.xml", "<i/>");
        put(taf + "/UserTA.taf", "formulas v1");
        put(taf + "/TADrawHideSchemeU.xml", "<hide/>");
        put(taf + "/System.taf", "shipped");
    }

    static void put(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the tested code reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // An absent file gives a text no test writes, so it cannot be mistaken for an empty one.
        return in ? text.str() : std::string("<missing>");
    }
    std::vector<UserBackupInfo> list() const
    {
        std::vector<UserBackupInfo> out;
        CUserBackup().ListBackups(out);
        // Sorted so that the tests do not depend on the order in which folders are found.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return out;
    }
    std::string backup_root() const { return XPath::GetMainPath() + "/Backup"; }

    install_tree tree;
    std::string user, taf;
};

TEST_F(UserBackup, ABackupHoldsTheUserTreeAndTheTwoFormulaFilesAndIsListedWithItsFileCount)
{
    EXPECT_TRUE(list().empty()) << "no backup root yet";
    CUserBackup backup;
    ASSERT_TRUE(backup.Backup(L"20261217"));
    EXPECT_EQ(get(backup_root() + "/20261217/User/Blocks/self.blk"), "watch");
    EXPECT_EQ(get(backup_root() + "/20261217/TAF/UserTA.taf"), "formulas v1");
    EXPECT_FALSE(fs::exists(backup_root() + "/20261217/TAF/System.taf")) << "only the user's formula files";

    const auto listed = list();
    ASSERT_EQ(listed.size(), 1u) << "no staging folder is ever listed";
    EXPECT_EQ(listed[0].name, L"20261217");
    // Two files under User plus the two formula files.
    EXPECT_EQ(listed[0].fileCount, 4);
    // File times count from 1601 and Unix time from 1970, 11644473600 seconds later. A conversion
    // that forgot this would land far above the upper bound below.
    const int64_t made = CUserBackup::FileTimeToUnixSeconds(listed[0].createTime);
    // The folder's time comes from the file system, not from the program's clock.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_GT(made, 1700000000);
    EXPECT_LE(made, now + 5) << "file times count from 1601";
}

TEST_F(UserBackup, ABackupUnderAnExistingNameReplacesItEntirely)
{
    CUserBackup backup;
    // Only the first backup contains this file; if the second merged into the first instead of
    // replacing it, the file would still be there.
    put(user + "/old-only.txt", "old");
    ASSERT_TRUE(backup.Backup(L"day"));
    fs::remove(user + "/old-only.txt");
    put(user + "/Interface.xml", "<new/>");
    ASSERT_TRUE(backup.Backup(L"day"));
    EXPECT_FALSE(fs::exists(backup_root() + "/day/User/old-only.txt"));
    EXPECT_EQ(get(backup_root() + "/day/User/Interface.xml"), "<new/>");
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(UserBackup, RestoreReplacesEveryUserFileKeepsEmptyFoldersAndPutsBackTheFormulaFiles)
{
    CUserBackup backup;
    ASSERT_TRUE(backup.Backup(L"b1"));
    put(user + "/Interface.xml", "<changed/>");
    put(user + "/later.txt", "not in the backup");
    // Made after the backup, so the backup does not know these folders. Restore carries over the
    // folders of the present user tree but not its later files.
    fs::create_directories(user + "/Empty/Deeper");
    put(taf + "/UserTA.taf", "formulas v2");
    put(taf + "/System.taf", "shipped v2");

    ASSERT_TRUE(backup.Restore(L"b1"));
    EXPECT_EQ(get(user + "/Interface.xml"), "<i/>");
    EXPECT_EQ(get(user + "/Blocks/self.blk"), "watch");
    EXPECT_FALSE(fs::exists(user + "/later.txt"));
    EXPECT_TRUE(fs::is_directory(user + "/Empty/Deeper"));
    EXPECT_EQ(get(taf + "/UserTA.taf"), "formulas v1");
    EXPECT_EQ(get(taf + "/System.taf"), "shipped v2") << "the installation's formulas are not the backup's";
    // The side folders used for the exchange are gone after a success.
    EXPECT_FALSE(fs::exists(user + ".restore"));
    EXPECT_FALSE(fs::exists(user + ".old"));
}

TEST_F(UserBackup, AFolderWithoutBothSubFoldersIsTheOlderLayoutAndLeavesTheFormulasAlone)
{
    // "User" without "TAF": the whole folder is the copy of the user folder.
    put(backup_root() + "/old/User/inner.txt", "inner");
    put(backup_root() + "/old/Interface.xml", "<old/>");
    put(taf + "/UserTA.taf", "formulas now");
    ASSERT_TRUE(CUserBackup().Restore(L"old"));
    EXPECT_EQ(get(user + "/Interface.xml"), "<old/>");
    EXPECT_EQ(get(user + "/User/inner.txt"), "inner");
    // The restored copy has no such file, so the one from SetUp disappears.
    EXPECT_FALSE(fs::exists(user + "/Blocks/self.blk"));
    EXPECT_EQ(get(taf + "/UserTA.taf"), "formulas now");
}

TEST_F(UserBackup, RefusedNamesAndMissingBackupsChangeNothing)
{
    CUserBackup backup;
    ASSERT_TRUE(backup.Backup(L"keep"));
    // The last name needs its explicit length: without it the string would end at the zero and be
    // the valid name "a".
    const std::wstring refused[] = {L"", L".", L"..", L"../User", L"a/b", L"a\\b", std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : refused) {
        // The length is shown because an empty name or one with a zero in it would not print
        // readably.
        SCOPED_TRACE(testing::Message() << "name of " << name.size() << " units");
        EXPECT_FALSE(backup.Backup(name));
        EXPECT_FALSE(backup.Restore(name));
        EXPECT_FALSE(backup.Remove(name));
    }
    EXPECT_FALSE(backup.Restore(L"none"));
    // Removing a backup that does not exist counts as success, while restoring one is a failure.
    EXPECT_TRUE(backup.Remove(L"none"));
    EXPECT_TRUE(fs::is_directory(backup_root() + "/keep/User"));
    EXPECT_EQ(get(user + "/Interface.xml"), "<i/>");
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(UserBackup, FailedCopiesLeaveTheOldBackupAndTheUserFilesWhole)
{
    CUserBackup backup;
    ASSERT_TRUE(backup.Backup(L"day"));
    // From here the backup has "<i/>" and the user folder "<later/>", so each check below shows
    // which side was touched.
    put(user + "/Interface.xml", "<later/>");

    // No staging folder can be made: the old backup of that name stays.
    put(XPath::GetMainPath() + "/Backup.tmp", "a file in the way");
    EXPECT_FALSE(backup.Backup(L"day"));
    EXPECT_EQ(get(backup_root() + "/day/User/Interface.xml"), "<i/>");
    // Cleared so that the restore below can fail only for its own reason.
    fs::remove(XPath::GetMainPath() + "/Backup.tmp");

    // The backup holds a file where the user folder has a folder: the restore cannot be built.
    fs::remove_all(backup_root() + "/day/User/Blocks");
    // Restore keeps the user's folders, so "Blocks" would have to be a folder and a file at once.
    put(backup_root() + "/day/User/Blocks", "clash");
    EXPECT_FALSE(backup.Restore(L"day"));
    EXPECT_EQ(get(user + "/Interface.xml"), "<later/>");
    EXPECT_EQ(get(user + "/Blocks/self.blk"), "watch");
    EXPECT_FALSE(fs::exists(user + ".restore"));
}

// A backup folder can be put together by anyone. Of its formula folder only the user's two
// formula files are taken, and no link in it is followed: a link named below "User" once led the
// copy to where the link points, relative to the user folder (here the installation's key and
// update program).
TEST_F(UserBackup, ACraftedBackupRestoresOnlyUserFilesAndSaysWhatItPassedOver)
{
    const std::string main = XPath::GetMainPath();
    const std::string crafted = backup_root() + "/crafted";
    struct Installed {
        std::string path;
        std::string text;
    };
    const std::vector<Installed> installed = {
        {main + "/Sys/Cipher.key", "installation key"},
        {main + "/Sys/UpdateKey.pub", "installation public key"},
        {main + "/Pendrol.exe", "installation updater"},
        {taf + "/System.taf", "shipped"},
    };
    for (const Installed& f : installed) put(f.path, f.text);
    put(crafted + "/User/Interface.xml", "<restored/>");
    put(crafted + "/TAF/UserTA.taf", "formulas restored");
    put(crafted + "/Sys/Cipher.key", "crafted key");
    put(crafted + "/Pendrol.exe", "crafted updater");
    // The target is relative. Inside the backup it leads to the crafted key next to "User"; the
    // same link placed in the user folder would lead to the installation's key.
    fs::create_symlink("../Sys/Cipher.key", crafted + "/User/key");
    fs::create_symlink("../Pendrol.exe", crafted + "/User/updater");
    put(crafted + "/TAF/System.taf", "crafted formulas");
    put(crafted + "/TAF/UpdateKey.pub", "crafted public key");
    put(crafted + "/TAF/Sub/UserTA.taf", "crafted nested");
    const std::string log = main + "/Log/";
    fs::create_directories(log);
    velmor::LogFolder() = log;

    CUserBackup backup;
    ASSERT_TRUE(backup.Restore(L"crafted"));
    velmor::LogFolder().clear();

    for (const Installed& f : installed) EXPECT_EQ(get(f.path), f.text) << f.path;
    EXPECT_EQ(get(user + "/Interface.xml"), "<restored/>");
    EXPECT_EQ(get(taf + "/UserTA.taf"), "formulas restored");
    // symlink_status looks at the link itself. A plain exists() follows it and would also report
    // false for a link that was copied but leads nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(user + "/key")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(user + "/updater")));
    EXPECT_FALSE(fs::exists(taf + "/UpdateKey.pub"));
    EXPECT_FALSE(fs::exists(taf + "/Sub"));

    std::vector<std::string> skipped = backup.Skipped();
    std::sort(skipped.begin(), skipped.end());
    // Sys/Cipher.key and Pendrol.exe at the top of the backup are not in the list: only entries
    // below "User" and "TAF" are reported.
    const std::vector<std::string> expected = {"TAF/Sub/UserTA.taf", "TAF/System.taf", "TAF/UpdateKey.pub",
                                               "User/key", "User/updater"};
    EXPECT_EQ(skipped, expected);
    const std::string logged = get(log + "velmor.log");
    // The quotes are part of the search, so an entry cannot match as a piece of a longer path.
    for (const std::string& entry : expected) EXPECT_NE(logged.find("\"" + entry + "\""), std::string::npos) << entry;
}

// A backup whose own folder, "User" or "TAF" is a link would take its files from where the link
// points: here the installation's system folder with its key. Such a backup is refused whole and
// the user's files stay.
TEST_F(UserBackup, ABackupThatIsALinkOrHoldsLinkedFoldersIsRefused)
{
    const std::string main = XPath::GetMainPath();
    put(main + "/Sys/Cipher.key", "installation key");
    put(main + "/Elsewhere/UserTA.taf", "formulas from elsewhere");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> build;
    };
    // In the first two cases the other folder is a real one. The second even has a good
    // Interface.xml, which must not be restored on its own.
    const Case cases[] = {
        {"User links to the system folder",
         [&](const std::string& b) {
             fs::create_directories(b + "/TAF");
             fs::create_symlink(main + "/Sys", b + "/User");
         }},
        {"TAF links elsewhere",
         [&](const std::string& b) {
             put(b + "/User/Interface.xml", "<linked/>");
             fs::create_symlink(main + "/Elsewhere", b + "/TAF");
         }},
        {"the backup is a link", [&](const std::string& b) { fs::create_symlink(main + "/Sys", b); }},
    };
    const std::string log = main + "/Log/";
    fs::create_directories(log);
    velmor::LogFolder() = log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string crafted = backup_root() + "/crafted";
        // Where the last build left links, this removes the links and not what they point to. The
        // backup root is then made because a link needs an existing parent folder.
        fs::remove_all(crafted);
        fs::create_directories(backup_root());
        c.build(crafted);
        CUserBackup backup;
        EXPECT_FALSE(backup.Restore(L"crafted"));
        // Cipher.key exists only in the system folder, so finding it here would mean a link was
        // followed.
        EXPECT_FALSE(fs::exists(user + "/Cipher.key"));
        EXPECT_EQ(get(user + "/Interface.xml"), "<i/>");
        EXPECT_EQ(get(user + "/Blocks/self.blk"), "watch");
        EXPECT_EQ(get(taf + "/UserTA.taf"), "formulas v1");
        EXPECT_NE(get(log + "velmor.log").find("is a link; not restored"), std::string::npos);
    }
    velmor::LogFolder().clear();
}

TEST_F(UserBackup, RemoveDeletesTheWholeBackup)
{
    CUserBackup backup;
    ASSERT_TRUE(backup.Backup(L"a"));
    ASSERT_TRUE(backup.Backup(L"b"));
    EXPECT_TRUE(backup.Remove(L"a"));
    const auto listed = list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, L"b");
}

}  // namespace
