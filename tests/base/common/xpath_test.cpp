/*
 * Drives XPath through a replaceable program file source. The first tests feed it bare path
 * strings and check the text rules, with no folder needed on disk. The next ones run against an
 * installation tree and check which folders a getter makes and which it merely names. The last two
 * cover the plain string helpers.
 */
#include "base/common/xpath.h"

#include "tests/base/common/install_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Sets the program path for one scope. The source is set through static calls, so the destructor
// puts nullptr back to keep one case's path from reaching the next. The lambda holds its own copy
// of the path because it outlives the constructor's argument.
class program_file {
public:
    explicit program_file(std::string path) {
        XPath::SetProgramFileSource([path] { return path; });
    }
    ~program_file() { XPath::SetProgramFileSource(nullptr); }
};

}  // namespace

TEST(XPathTest, MainAndBinPathFollowTheBinRule) {
    struct Case {
        const char* program;
        const char* bin;
        const char* main;
    };
    // The bin path is the program's folder. The main path drops a last folder named BIN in any
    // letter case, so BINS stays. A root keeps its slash: C:/BIN/prog.exe gives C:/ and not C:.
    const Case cases[] = {
        {"/opt/App/BIN/prog", "/opt/App/BIN", "/opt/App"},
        {"/opt/App/bin/prog", "/opt/App/bin", "/opt/App"},
        {"/opt/App/Bin/prog", "/opt/App/Bin", "/opt/App"},
        {"/opt/App/prog", "/opt/App", "/opt/App"},
        {"/opt/App/BINS/prog", "/opt/App/BINS", "/opt/App/BINS"},
        {"C:/BIN/prog.exe", "C:/BIN", "C:/"},
        {"C:/prog.exe", "C:/", "C:/"},
        {"/BIN/prog", "/BIN", "/"},
        {"/prog", "/", "/"},
        {"//server/BIN/prog", "//server/BIN", "//server/"},
        {"prog", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        program_file source(c.program);
        EXPECT_EQ(XPath::GetBinPath(), c.bin);
        EXPECT_EQ(XPath::GetMainPath(), c.main);
    }
}

TEST(XPathTest, WithoutMainPathEveryPathIsEmpty) {
    program_file source("prog");
    EXPECT_EQ(XPath::GetSysPath(0), "");
    EXPECT_EQ(XPath::GetSysPath(7), "");
    EXPECT_EQ(XPath::GetUserPagesPath(), "");
    EXPECT_EQ(XPath::GetResPath(), "");
}

TEST(XPathTest, BuildsTheInstallationTreeOnFirstUse) {
    install_tree tree;
    const std::string root = tree.root();
    EXPECT_EQ(XPath::GetMainPath(), root);
    EXPECT_EQ(XPath::GetBinPath(), root + "/BIN");

    // The number becomes four upper-case hex digits, so 0x2F names 002F. Zero stands for the Sys
    // folder itself.
    EXPECT_EQ(XPath::GetSysPath(0x2F), root + "/Sys/002F");
    EXPECT_TRUE(fs::is_directory(root + "/Sys"));
    EXPECT_TRUE(fs::is_directory(root + "/Sys/002F"));
    EXPECT_EQ(XPath::GetSysPath(0xFF), root + "/Sys/00FF");
    EXPECT_EQ(XPath::GetSysPath(0), root + "/Sys");

    // Resource, formula and page folders are named but not made.
    EXPECT_EQ(XPath::GetResPath(), root + "/Sys/Res");
    EXPECT_EQ(XPath::GetTAFPath(), root + "/TAF");
    EXPECT_EQ(XPath::GetPagesPath(), root + "/Pages");
    EXPECT_FALSE(fs::exists(root + "/Sys/Res"));
    EXPECT_FALSE(fs::exists(root + "/TAF"));
    EXPECT_FALSE(fs::exists(root + "/Pages"));

    EXPECT_EQ(XPath::GetUserPagesPath(), root + "/User/Pages");
    EXPECT_TRUE(fs::is_directory(root + "/User/Pages"));
    EXPECT_EQ(XPath::GetUserPath(), root + "/User");
}

TEST(XPathTest, DirectoriesAreMadeOncePerProcess) {
    install_tree tree;
    const std::string sys = XPath::GetSysPath(1);
    // With the folder gone, a second call that made it again would bring it back; the same path
    // must come back with nothing on disk.
    fs::remove(sys);
    EXPECT_EQ(XPath::GetSysPath(1), sys);
    EXPECT_FALSE(fs::exists(sys));
}

TEST(XPathTest, CombinePath) {
    EXPECT_EQ(XPath::CombinePath("", "name"), "name");
    // A slash is put in only where the left part lacks one, and an empty left part adds none.
    EXPECT_EQ(XPath::CombinePath("C:/", "Sys"), "C:/Sys");
    EXPECT_EQ(XPath::CombinePath("/opt/App", "Sys"), "/opt/App/Sys");
}

TEST(XPathTest, IsTopDir) {
    struct Case {
        const char* path;
        bool top;
    };
    // A top directory is one letter and a colon, or two slashes and a name with no further slash.
    // A trailing slash is enough to fail: C: passes and C:/ does not.
    const Case cases[] = {
        {"C:", true},   {"z:", true},     {"//server", true}, {"C:/", false},        {"C:/App", false},
        {"1:", false},  {"//", false},    {"/", false},       {"//server/share", false},
        {"", false},    {"CC:", false},
    };
    for (const Case& c : cases) EXPECT_EQ(XPath::IsTopDir(c.path), c.top) << c.path;
    EXPECT_FALSE(XPath::IsTopDir(nullptr));
}
