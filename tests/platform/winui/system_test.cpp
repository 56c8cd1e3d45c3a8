/*
 * Exercises the Win32-style system calls the program relies on: ini files, named mutexes,
 * clipboard, shell and sound requests, common dialogs, monitors and time. Calls that would reach
 * the desktop or a user are answered by hooks, which record the request and supply the reply.
 * Files go into a folder made for the running test, and the time test installs a manual clock.
 * Hooks are process-wide as far as these tests go, so TearDown resets them before the next test
 * starts.
 */
#include "gui_fixture.h"

#include "base/clock.h"
#include "base/common/text_codec.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/system.h"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace qen::winui::testing;
namespace fs = std::filesystem;

namespace {
// The folder name holds the process id and the test name, so tests running in parallel do not
// share files. It is cleared before use as well as afterwards, in case an earlier run ended
// without its TearDown.
class SystemTest : public GuiTest {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("winui-system-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        ResetHooks();
        fs::remove_all(dir);
        GuiTest::TearDown();
    }
    std::wstring Path(const char* name) const { return qen::text::utf8_to_wide((dir / name).string()); }
    // Binary mode keeps line ends and encoding bytes as they are on disk, which the ini test
    // compares exactly.
    static std::string Bytes(const std::wstring& path) {
        std::ifstream in(qen::text::wide_to_utf8(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::wstring& path, const std::string& bytes) {
        std::ofstream(qen::text::wide_to_utf8(path), std::ios::binary) << bytes;
    }
    // The "-" default makes a missing key distinguishable from an empty value. The result is built
    // from the returned count, not up to the first null, because lists of sections or keys contain
    // nulls between the names.
    static std::wstring Read(LPCTSTR section, LPCTSTR key, const std::wstring& path, LPCTSTR fallback = L"-") {
        TCHAR buf[256];
        const DWORD n = GetPrivateProfileString(section, key, fallback, buf, 256, path.c_str());
        return std::wstring(buf, n);
    }
};

TEST_F(SystemTest, IniFilesReadAndWriteInTheirEncodingKeepingTheirOtherLines) {
    const std::wstring ini = Path("Setting.ini");
    Write(ini, qen::text::wide_to_gbk(L"; 行情设置\r\n[行情]\r\n服务器=上海\r\nPort = 7709\r\n\r\n[Other]\r\nName=\"带引号\"\r\n"));

    EXPECT_EQ(Read(L"行情", L"服务器", ini), L"上海");
    EXPECT_EQ(Read(L"行情", L"PORT", ini), L"7709") << "keys compare without case, blanks go";
    EXPECT_EQ(Read(L"other", L"name", ini), L"带引号") << "quotes around a value go";
    EXPECT_EQ(Read(L"行情", L"用户", ini, L"默认"), L"默认");
    EXPECT_EQ(GetPrivateProfileInt(L"行情", L"port", 80, ini.c_str()), 7709u);
    EXPECT_EQ(GetPrivateProfileInt(L"行情", L"missing", 80, ini.c_str()), 80u);
    // A null section asks for the section names, each ended by a null: 2 + 1 for the first and 5 +
    // 1 for Other make 9. The length is given explicitly, or the literal would stop at its first
    // null. The key list below adds up the same way, 3 + 1 + 4 + 1.
    EXPECT_EQ(Read(nullptr, nullptr, ini), std::wstring(L"行情\0Other\0", 9));
    EXPECT_EQ(Read(L"行情", nullptr, ini), std::wstring(L"服务器\0Port\0", 9));
    // A value longer than the buffer is cut to fit.
    TCHAR small[3];
    // Room for three characters means two of the value plus the terminator; the count returned
    // leaves the terminator out.
    EXPECT_EQ(GetPrivateProfileString(L"行情", L"port", L"", small, 3, ini.c_str()), 2u);
    EXPECT_STREQ(small, L"77");

    // Four kinds of write follow: replacing a value, adding a key to an existing section, deleting
    // a key with a null value, and starting a new section.
    ASSERT_TRUE(WritePrivateProfileString(L"行情", L"port", L"7711", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString(L"行情", L"用户", L"张三", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString(L"Other", L"Name", nullptr, ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString(L"新", L"键", L"值", ini.c_str()));
    // The replaced line takes the caller's spelling and drops the blanks, so "Port = 7709" becomes
    // "port=7711". The new key goes before the blank line that ends its section, the emptied
    // [Other] keeps its heading, and the leading comment survives.
    EXPECT_EQ(qen::text::gbk_to_wide(Bytes(ini)),
              L"; 行情设置\r\n[行情]\r\n服务器=上海\r\nport=7711\r\n用户=张三\r\n\r\n[Other]\r\n[新]\r\n键=值\r\n");
    EXPECT_FALSE(fs::exists(dir / "Setting.ini.tmp"));
    // A null key removes the whole section, so a key that could be read before now gives the
    // fallback.
    ASSERT_TRUE(WritePrivateProfileString(L"行情", nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(Read(L"行情", L"服务器", ini), L"-");

    // A UTF-16 file stays one.
    const std::wstring wide = Path("wide.ini");
    // Two bytes of byte order mark and eight characters of two bytes each make 18. The literal is
    // split before the 1 because "\01" would otherwise be read as a single octal escape.
    Write(wide, std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0" "1\0", 18));
    EXPECT_EQ(Read(L"A", L"k", wide), L"1");
    ASSERT_TRUE(WritePrivateProfileString(L"A", L"k", L"深", wide.c_str()));
    const std::string bytes = Bytes(wide);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Read(L"A", L"k", wide), L"深");

    // A folder that does not exist cannot take a file.
    EXPECT_FALSE(WritePrivateProfileString(L"A", L"k", L"v", Path("no/such/dir.ini").c_str()));
}

TEST_F(SystemTest, ASecondHolderOfANamedLockIsToldItExists) {
    // Keeps the locks in this test's own folder, so a lock of the same name held elsewhere cannot
    // change the outcome.
    SetLockFolder(qen::text::utf8_to_wide(dir.string()));
    const wchar_t* name = L"QkM6L3F1ZW4=行情终端";
    HANDLE first = CreateMutex(nullptr, TRUE, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutex(nullptr, TRUE, name);
    // A second holder still gets a usable handle; only GetLastError tells it that the name was
    // taken. The error has to be read before another call can replace it.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE other = CreateMutex(nullptr, TRUE, L"另一个");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    // Both earlier handles are closed by now, so the name is free and the same call reports
    // success again.
    HANDLE again = CreateMutex(nullptr, TRUE, name);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the lock goes with its owner's handle";
    CloseHandle(again);
    CloseHandle(other);
}

TEST_F(SystemTest, ClipboardTextGoesInAsWideTextAndComesOutWideOrInCodePage936) {
    const std::wstring text = L"璞岑银行 600000";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "one opener at a time";
    ASSERT_TRUE(EmptyClipboard());
    // The extra character is for the terminator, which readers of the text depend on to find its
    // end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::wmemcpy(static_cast<wchar_t*>(GlobalLock(block)), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Once this succeeds the block belongs to the clipboard, which is why the test does not free
    // it.
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(wide))), text);
    // No CF_TEXT was put in: the narrow form is derived from the wide text. Both handles stay the
    // clipboard's property and are read before it is closed.
    HANDLE narrow = GetClipboardData(CF_TEXT);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(narrow))), qen::text::wide_to_gbk(text));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(SystemTest, ShellAndSoundRequestsAreCheckedAndReachTheirHooks) {
    std::vector<ShellCall> shell;
    CatchShellCalls([&](const ShellCall& c) { shell.push_back(c); });
    // By the Win32 convention a result above 32 means success and smaller values are error codes,
    // hence the cast to an integer.
    EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecute(nullptr, L"open", L"http://www.example.com/", nullptr, nullptr, SW_SHOWNORMAL)), 32);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].file, L"http://www.example.com/");
    EXPECT_EQ(shell[0].show, SW_SHOWNORMAL);
    // Puts the real handling back, so the two calls below are judged on their own: a file that
    // does not exist, and a verb that does not apply to a web address.
    ResetHooks();
    // Without the hook nothing starts for these.
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, L"open", Path("missing.exe").c_str(), nullptr, nullptr, SW_SHOW)),
              SE_ERR_FNF);
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, L"print", L"http://www.example.com/", nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC);

    const std::wstring wav = Path("alert.wav"), text = Path("alert.txt");
    // 16 bytes of header and 28 zero bytes make 44. The explicit length keeps the nulls inside the
    // header from cutting the string short.
    Write(wav, std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0'));
    Write(text, "not a sound");
    std::vector<SoundCall> sounds;
    CatchSounds([&](const SoundCall& c) { sounds.push_back(c); });
    EXPECT_TRUE(PlaySound(wav.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySound(text.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySound(Path("none.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    // Of the four calls, the wave file and the null name arrive. The text file and the missing
    // file are refused before the hook is reached.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].name, wav);
    EXPECT_EQ(sounds[0].flags, SND_FILENAME | SND_ASYNC);
    EXPECT_EQ(sounds[1].name, L"") << "a null name stops the sound";
}

TEST_F(SystemTest, CommonDialogsAnswerThroughTheirHooks) {
    FileDialogCall seen{};
    bool accept = true;
    AnswerFileDialogs([&](FileDialogCall& call) {
        // Copied before the reply is filled in, so seen holds the request as the dialog made it.
        seen = call;
        call.file_name = L"/data/公式";
        // Captured by reference: setting accept to false later turns the same hook into a user who
        // cancels.
        return accept;
    });
    CFileDialog save(FALSE, L"rch", nullptr, OFN_HIDEREADONLY, L"指标文件 (*.rch)|*.rch||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.default_ext, L"rch");
    EXPECT_EQ(seen.filter, L"指标文件 (*.rch)|*.rch||");
    // The hook answered with a name that has no extension, so "rch" from the constructor is
    // appended, and the name, title and extension getters all work from the completed path.
    EXPECT_EQ(save.GetPathName(), L"/data/公式.rch") << "the default extension is added";
    EXPECT_EQ(save.GetFileName(), L"公式.rch");
    EXPECT_EQ(save.GetFileTitle(), L"公式");
    EXPECT_EQ(save.GetFileExt(), L"rch");
    EXPECT_EQ(save.GetFolderPath(), L"/data");
    accept = false;
    CFileDialog open(TRUE, L"wav", L"", 0, L"预警声音 (*.wav)|*.wav||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen.open);

    COLORREF offered = 0;
    AnswerColorDialogs([&](COLORREF& c) {
        // The same variable carries the initial colour in and the chosen one out, so the offer has
        // to be saved before it is overwritten.
        offered = c;
        c = RGB(160, 0, 160);
        return true;
    });
    CColorDialog colour(RGB(1, 2, 3), CC_FULLOPEN);
    ASSERT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(offered, RGB(1, 2, 3));
    EXPECT_EQ(colour.GetColor(), RGB(160, 0, 160));

    std::wstring title;
    AnswerFolderPickers([&](const std::wstring& t, std::wstring& folder) {
        title = t;
        folder = L"/home/user/导出";
        return true;
    });
    TCHAR name[MAX_PATH];
    BROWSEINFO info{nullptr, nullptr, name, L"请选择数据导出目录：", BIF_RETURNONLYFSDIRS, nullptr, 0, 0};
    LPITEMIDLIST pidl = SHBrowseForFolder(&info);
    ASSERT_NE(pidl, nullptr);
    TCHAR path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_STREQ(path, L"/home/user/导出");
    // The display name buffer receives just the last part of the path; the full path comes from
    // the item list, which the caller then frees.
    EXPECT_STREQ(name, L"导出");
    EXPECT_EQ(title, L"请选择数据导出目录：");
    CoTaskMemFree(pidl);
    AnswerFolderPickers([](const std::wstring&, std::wstring&) { return false; });
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
}

// The caller's callback selects the folder the chooser starts in, as a path or as a chosen-folder
// block; without a callback, or when it selects nothing, the chooser starts nowhere in particular.
TEST_F(SystemTest, TheFolderPickerStartsInTheFolderTheCallbackSelects) {
    // Carries data in and out of the callback: the case sets path and byPath, the callback notes
    // the events and the window it was given.
    struct Seen {
        std::vector<UINT> events;
        HWND window = nullptr;
        bool byPath = true;
        const wchar_t* path = L"";
    } seen;
    // It captures nothing, because only such a lambda converts to a plain function pointer. Its
    // state arrives through the data argument, which is the lParam of BROWSEINFO.
    const BFFCALLBACK callback = [](HWND hwnd, UINT event, LPARAM, LPARAM data) {
        auto* s = reinterpret_cast<Seen*>(data);
        s->events.push_back(event);
        s->window = hwnd;
        if (event == BFFM_INITIALIZED && *s->path) {
            if (s->byPath) {
                ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(s->path));
            } else {
                auto* block = static_cast<wchar_t*>(CoTaskMemAlloc((std::wcslen(s->path) + 1) * sizeof(wchar_t)));
                std::wcscpy(block, s->path);
                ::SendMessage(hwnd, BFFM_SETSELECTION, FALSE, reinterpret_cast<LPARAM>(block));
                // SendMessage returns after the message has been handled, so the block can be
                // freed here; the chooser must have taken the folder from it by then.
                CoTaskMemFree(block);
            }
        }
        return 0;
    };
    std::wstring offered;
    AnswerFolderPickers([&](const std::wstring&, std::wstring& folder) {
        offered = folder;
        // Declining is enough, since the test is about the folder offered on entry. It also means
        // there is no item list to free.
        return false;
    });
    struct Case {
        bool withCallback;
        bool byPath;
        const wchar_t* path;
        const wchar_t* offered;
    };
    const Case cases[] = {
        {true, true, L"/home/user/报告", L"/home/user/报告"},
        {true, false, L"/tmp/导出", L"/tmp/导出"},
        {true, true, L"", L""},
        {false, true, L"/home/user/报告", L""},
    };
    for (const Case& c : cases) {
        seen = Seen{};
        seen.byPath = c.byPath;
        seen.path = c.path;
        // A value no case expects, so a hook that was not called cannot pass for one that was
        // offered an empty folder.
        offered = L"unset";
        BROWSEINFO info{nullptr, nullptr, nullptr, L"请选择文件导出位置", BIF_RETURNONLYFSDIRS | BIF_USENEWUI,
                        c.withCallback ? callback : nullptr, reinterpret_cast<LPARAM>(&seen), 0};
        EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
        EXPECT_EQ(offered, c.offered) << c.path << (c.withCallback ? " with" : " without") << " a callback";
        EXPECT_EQ(seen.events, c.withCallback ? std::vector<UINT>{BFFM_INITIALIZED} : std::vector<UINT>{});
        if (c.withCallback) EXPECT_FALSE(::IsWindow(seen.window)) << "the stand-in window is gone afterwards";
    }
}

TEST_F(SystemTest, TestScreensReplaceTheDesktopsMonitors) {
    // Each entry pairs a monitor's full rectangle with its work area. The first loses 40 rows at
    // the bottom, while the second has no difference between the two.
    SetScreens({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}, {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}}});
    std::vector<CRect> seen;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM data) {
            reinterpret_cast<std::vector<CRect>*>(data)->push_back(*r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], CRect(1920, 0, 3200, 1024));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(CRect(work), CRect(0, 0, 1920, 1040)) << "the primary monitor's work area";
    // x = 2000 lies in the second monitor, which spans 1920 to 3200. With MONITOR_DEFAULTTONULL a
    // wrong lookup gives null instead of quietly returning a neighbour.
    HMONITOR second = MonitorFromPoint(POINT{2000, 500}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(second, nullptr);
    MONITORINFO mi{sizeof(mi), {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfo(second, &mi));
    EXPECT_EQ(CRect(mi.rcWork), CRect(1920, 0, 3200, 1024));
    // The virtual screen covers both monitors side by side: 1920 + 1280 = 3200.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
}
}  // namespace

TEST_F(SystemTest, TickCountAndLocalTimeFollowTheProcessClock) {
    qen::manual_clock clock;
    // Declared after the clock it installs, so it is destroyed first and the process clock never
    // refers to a clock that is gone.
    qen::scoped_clock installed(clock);
    clock.set_local(2026, 3, 9, 9, 5, 3);
    const ULONGLONG start = GetTickCount64();
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(GetTickCount64() - start, 1500u);
    // The 32-bit count may have wrapped, so both sides are cut to DWORD; unsigned subtraction
    // still gives the 1500 ms that passed.
    EXPECT_EQ(static_cast<DWORD>(GetTickCount() - static_cast<DWORD>(start)), 1500u);

    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 9);
    EXPECT_EQ(t.wDayOfWeek, 1);  // a Monday
    EXPECT_EQ(t.wHour, 9);
    EXPECT_EQ(t.wMinute, 5);
    // The clock was set to 9:05:03 and moved on by 1500 ms, which gives second 4 and 500
    // milliseconds.
    EXPECT_EQ(t.wSecond, 4);
    EXPECT_EQ(t.wMilliseconds, 500);
}

TEST_F(SystemTest, AResourceExceptionIsThrownByPointer) {
    try {
        AfxThrowResourceException();
        FAIL();
    } catch (CResourceException* e) {
        // The exception is a heap object handed over by pointer, so whoever catches it must
        // dispose of it, through Delete rather than the delete operator.
        e->Delete();
    }
}
