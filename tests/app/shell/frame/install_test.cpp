/*
 * Checks that preparing an installation folder fills it with the shipped files, keeps what is
 * already there, sets malformed files aside and reports a folder it cannot make. The first group
 * calls PrepareInstallation directly on temporary folders, without a GUI. The second runs the
 * application's real start-up in such a folder, with the login replaced by a fixed outcome, and
 * looks at the menu and bitmaps that result.
 */
#include "base/common/xcrpy.h"
#include "base/damaged_files.h"
#include "platform/winui/imagelist.h"
#include "tests/app/shell/frame/frame_world.h"

#include <sys/stat.h>

using namespace frame_test;

namespace {

class Installation : public ::testing::Test {
protected:
    // A test may have pointed the program at a folder that no longer exists; the setting is
    // process-wide and would reach the next test.
    void TearDown() override { XPath::SetProgramFileSource(nullptr); }
    temp_folder root;
};

TEST_F(Installation, AFreshFolderGetsEveryShippedFileAndExistingOnesStay)
{
    // This path is also a shipped one, so the loop below leaves it out of the byte comparison.
    write_tree_file(root / "Sys/Net.xml", "<NET_V1><NM Name=\"mine\" Ip=\"127.0.0.1\" Port=\"1\"/></NET_V1>");
    write_tree_file(root / "User/user.bin", "saved");
    std::string failure;
    ASSERT_TRUE(velmor::PrepareInstallation(root.path(), failure)) << failure;
    int count = 0;
    const velmor::ShippedFile* files = velmor::ShippedFiles(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const std::string path = root / files[i].path;
        ASSERT_TRUE(std::filesystem::exists(path)) << files[i].path;
        if (std::string(files[i].path) != "Sys/Net.xml") {
            // The length is passed explicitly, so zero bytes inside a shipped file are compared
            // too.
            EXPECT_EQ(::read_file(path), std::string(reinterpret_cast<const char*>(files[i].bytes), files[i].size));
        }
    }
    EXPECT_NE(::read_file(root / "Sys/Net.xml").find("mine"), std::string::npos) << "an existing file is kept";
    EXPECT_EQ(::read_file(root / "User/user.bin"), "saved");
    // Named one by one because the loop above follows the shipped table and would not notice an
    // entry missing from it.
    for (const char* shipped : {"Sys/Mainmenu.xml", "Sys/HotKey.xml", "Sys/Interface.xml", "Pages/pages.xml"})
        EXPECT_TRUE(std::filesystem::exists(root / shipped)) << shipped;
}

// Two installations prepared by the program share no key and start without a login record:
// the key is made from the system's randomness at first use, owner-only.
TEST_F(Installation, EachInstallationMakesItsOwnKeyAndNoneShipsALoginRecord)
{
    std::string keys[2];
    for (std::string& key : keys) {
        temp_folder folder;
        // The path is captured by value; the folder itself lives for one pass, so the key is read
        // into `keys` before the pass ends.
        XPath::SetProgramFileSource([root = folder.path()] { return root + "/bin/velmor"; });
        std::string failure;
        ASSERT_TRUE(velmor::PrepareInstallation(folder.path(), failure)) << failure;
        EXPECT_FALSE(std::filesystem::exists(folder / "Sys/user.bin"));
        std::string cipher;
        const unsigned char iv[16] = {};
        // Encrypting is what creates the key file, so it has to come before the file is read.
        ASSERT_TRUE(XCrpy::AES_Encrypt(iv, "secret", cipher));
        key = ::read_file(folder / "Sys/Cipher.key");
        EXPECT_EQ(key.size(), 16u);
        struct stat st {};
        ASSERT_EQ(::stat((folder / "Sys/Cipher.key").c_str(), &st), 0);
        // The mask keeps the permission bits: 0600 is read and write for the owner and nothing for
        // the others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_NE(keys[0], keys[1]);
    int count = 0;
    const velmor::ShippedFile* files = velmor::ShippedFiles(count);
    for (int i = 0; i < count; ++i) {
        // A shipped key would be the same in every installation.
        EXPECT_STRNE(files[i].path, "Sys/Cipher.key");
        EXPECT_STRNE(files[i].path, "Sys/user.bin");
    }
}

// A malformed shipped file is set aside (never over an earlier copy) and the installation goes
// on with the program's copy of that file alone.
TEST_F(Installation, AMalformedFileIsSetAsideLoggedAndWrittenAfresh)
{
    // Two kinds of damage: here an element is left unclosed, and the menu text breaks off inside a
    // tag.
    const std::string broken = "<?xml version=\"1.0\"?>\n<CONFIG_V1><Caption MX=\"40\"></CONFIG_V1>\n";
    const std::string menu = "<MainMenu_v1><MenuItem";
    write_tree_file(root / "Sys/SysConfig.xml", broken);
    // With .bad already taken, the damaged file must go to .bad2, while Mainmenu.xml, which has no
    // earlier copy, gets the plain .bad.
    write_tree_file(root / "Sys/SysConfig.xml.bad", "an earlier copy");
    write_tree_file(root / "Sys/Mainmenu.xml", menu);
    // Empties the process-wide list, so that the comparison at the end sees just the files of this
    // test.
    qen::damaged::take_set_aside();
    std::string failure;
    ASSERT_TRUE(velmor::PrepareInstallation(root.path(), failure));
    EXPECT_EQ(::read_file(root / "Sys/SysConfig.xml.bad"), "an earlier copy");
    EXPECT_EQ(::read_file(root / "Sys/SysConfig.xml.bad2"), broken);
    EXPECT_EQ(::read_file(root / "Sys/Mainmenu.xml.bad"), menu);
    int count = 0;
    const velmor::ShippedFile* files = velmor::ShippedFiles(count);
    for (int i = 0; i < count; ++i)
        if (std::string(files[i].path) == "Sys/SysConfig.xml")
            EXPECT_EQ(::read_file(root / "Sys/SysConfig.xml"), std::string(reinterpret_cast<const char*>(files[i].bytes), files[i].size));
    const std::string log = ::read_file(root / "Log/velmor.log");
    for (const char* name : {"Sys/SysConfig.xml", "Sys/Mainmenu.xml"}) {
        const size_t at = log.find(std::string("malformed ") + name);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_NE(log.find("line", at), std::string::npos) << "the parser's error follows the name";
    }
    std::vector<std::string> noted;
    // The order counts: Mainmenu is expected before SysConfig, although the test wrote them the
    // other way round.
    for (const auto& f : qen::damaged::take_set_aside()) noted.push_back(f.kept);
    EXPECT_EQ(noted, (std::vector<std::string>{root / "Sys/Mainmenu.xml.bad", root / "Sys/SysConfig.xml.bad2"}))
        << "both are named to the user after the login";
}

TEST_F(Installation, AFolderThatCannotBeMadeEndsTheStartUpNamingIt)
{
    // A plain file holds the name the folder needs, so the folder cannot be created and the
    // returned text must contain its path.
    write_tree_file(root / "Pages", "a file where the folder belongs");
    std::string failure;
    EXPECT_FALSE(velmor::PrepareInstallation(root.path(), failure));
    EXPECT_NE(failure.find(root / "Pages"), std::string::npos) << failure;
}

// A fresh folder starts and its main frame comes up with the shipped menu and bars.
class FreshStart : public frame_world {};

TEST_F(FreshStart, TheProgramStartsFromAFolderItFilledItself)
{
    temp_folder fresh;
    // Replaces the installation that the fixture's set-up has already prepared and loaded.
    use_tree(fresh.path());
    // Must be set before InitInstance, which would otherwise run the real login.
    velmor::SetLoginRunner([](bool) { return velmor::LoginOutcome{1003, LoginOnline}; });
    app = std::make_unique<CVelmorApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    const HMENU menu = main->GetFrameMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(::GetMenuItemCount(menu), 10) << "system, pages, market classes, view list, blocks, screening, training, alerts, tools, help";
    // The program is ended here because `fresh` goes out of scope before TearDown runs. With `app`
    // reset, close_all then has nothing left to do.
    main->DestroyWindow();
    app->ExitInstance();
    app.reset();
}

// The bitmap resources come from the folder's pictures: the diary tree's three 16-pixel images
// and the four 13-pixel check-box states, white being their transparent colour.
TEST_F(FreshStart, TheBitmapResourcesLoadFromTheFolderItFilled)
{
    temp_folder fresh;
    use_tree(fresh.path());
    velmor::SetLoginRunner([](bool) { return velmor::LoginOutcome{1007, LoginOffline}; });
    app = std::make_unique<CVelmorApp>();
    ASSERT_TRUE(app->InitInstance());
    struct Case {
        UINT id;
        int image_width, images, height;
    };
    // Bitmap 137 must be 3 × 16 = 48 pixels wide and 16 high, bitmap 222 4 × 13 = 52 wide and 13
    // high.
    for (const Case& c : {Case{137, 16, 3, 16}, Case{222, 13, 4, 13}}) {
        SCOPED_TRACE(c.id);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(c.id));
        BITMAP size{};
        ASSERT_TRUE(bitmap.GetBitmap(&size));
        EXPECT_EQ(size.bmWidth, c.image_width * c.images);
        EXPECT_EQ(size.bmHeight, c.height);
        CImageList images;
        // Given the width of one image, the list cuts the strip itself, so 48 / 16 must come out
        // as 3 images.
        ASSERT_TRUE(images.Create(c.id, c.image_width, 1, RGB(255, 255, 255)));
        EXPECT_EQ(images.GetImageCount(), c.images);
    }
    shut_down();
}

}  // namespace
