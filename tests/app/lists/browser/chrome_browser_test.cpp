/*
 * Checks how ChromeBrowser binds to a library at run time, using recording libraries in place of a
 * real web engine. Each library keeps one static record of its calls, which a test reads through
 * the Recording entry while ChromeBrowser loads the same file. The record outlives a single test,
 * so a test that reads it clears it before loading.
 */
#include "app/lists/chrome_browser.h"

#include "tests/app/lists/browser/recording/recorded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring Folder(const char* kind) {
    const std::string path = std::string(RECORDING_LIBRARIES) + "/" + kind;
    return std::wstring(path.begin(), path.end());
}

// Loading the same path again gives the same module, so this is the record the binding's calls
// reach. The module is not released here, which keeps the reference valid.
Recorded& RecordingOf(const char* kind) {
    const std::wstring path = Folder(kind) + L"/" + ChromeBrowser::LibraryName();
    HMODULE module = LoadLibrary(path.c_str());
    auto recording = reinterpret_cast<Recorded* (*)()>(GetProcAddress(module, "Recording"));
    return *recording();
}

TEST(ChromeBrowserBinding, WithoutTheLibraryEveryOperationAnswersItsMissingValue) {
    ChromeBrowser chrome;
    EXPECT_FALSE(chrome.Load(L"/nonexistent/folder"));
    // The failed attempt above uses up this object's one load, so even a good folder is refused.
    EXPECT_FALSE(chrome.Load(Folder("full"))) << "one load per run";
    EXPECT_FALSE(chrome.Initialize(nullptr));
    int id = 0;
    EXPECT_FALSE(chrome.CreateChildBrowser(nullptr, L"http://x/", RECT{0, 0, 10, 10}, &id, nullptr));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(chrome.GetBrowserHWnd(1), nullptr);
    EXPECT_FALSE(chrome.MoveWindow(1, RECT{}));
    chrome.LoadBrowserURL(1, L"http://x/");
    chrome.SetCallback(1, nullptr);
    chrome.Shutdown();
}

TEST(ChromeBrowserBinding, PassesItsArgumentsAndTheIdTheLibraryWrites) {
    ChromeBrowser chrome;
    Recorded& recorded = RecordingOf("full");
    // Also puts moved_id back to -1, so the 0 expected below can only come from a real call.
    recorded = {};
    ASSERT_TRUE(chrome.Load(Folder("full")));
    EXPECT_TRUE(chrome.Initialize(nullptr));
    EXPECT_EQ(recorded.companion, Folder("full") + L"/Gorwin");
    EXPECT_EQ(recorded.data, Folder("full") + L"/chrome");
    // The library counts the text plus the zeros after it up to 256, so this needs a zero-filled
    // buffer and not just a short string.
    EXPECT_GE(recorded.companion_capacity, 256u);
    EXPECT_EQ(recorded.flags, 99);

    // A move before any browser exists still reaches the library, with id 0.
    EXPECT_TRUE(chrome.MoveWindow(0, RECT{0, 0, 5, 5}));
    EXPECT_EQ(recorded.moved_id, 0);

    int id = 0;
    EXPECT_TRUE(chrome.CreateChildBrowser(nullptr, L"http://127.0.0.1/a?b=1", RECT{0, 0, 10, 10}, &id, nullptr));
    // 7 is the id the recording library writes.
    EXPECT_EQ(id, 7);
    EXPECT_EQ(recorded.url, L"http://127.0.0.1/a?b=1");
    chrome.LoadBrowserURL(id, L"http://127.0.0.1/c");
    EXPECT_EQ(recorded.url, L"http://127.0.0.1/c");
    chrome.Shutdown();
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"Initialize", "MoveWindow", "CreateChildBrowser", "LoadBrowserURL", "Shutdown"}));
}

// A missing entry must not make the load fail; each operation without one returns false and leaves
// the id alone.
TEST(ChromeBrowserBinding, ALibraryWithOnlyInitialisationMakesNoBrowsers) {
    ChromeBrowser chrome;
    Recorded& recorded = RecordingOf("only_initialize");
    recorded = {};
    ASSERT_TRUE(chrome.Load(Folder("only_initialize")));
    EXPECT_TRUE(chrome.Initialize(nullptr));
    int id = 0;
    EXPECT_FALSE(chrome.CreateChildBrowser(nullptr, L"", RECT{}, &id, nullptr));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(chrome.MoveWindow(0, RECT{}));
    chrome.Shutdown();
    // Shutdown has no entry here either, so it leaves no trace.
    EXPECT_EQ(recorded.calls, std::vector<std::string>{"Initialize"});
}

}  // namespace
