// The formula files: layout and versions, the checksum and the file password (its prompts
// answered through the GUI layer's hooks), the formula password, and the small binary and XML
// files of parameter sets, hidden lines and schemes.
#include "app/blocks/input_string_dlg.h"
#include "app/formulas/store/taf_file.h"
#include "base/base64.h"
#include "base/binstream.h"
#include "base/common/xcrpy.h"
#include "base/crc.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "tests/app/formulas/formula_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace {

using namespace formula_test;
namespace ui = qen::winui::testing;

// Writes a formula file of any version by hand, the records' password texts as they are given
// (as stored: encrypted and in base64).
std::string OldFile(uint16_t version, const std::vector<TAF_StudyPtr>& studies)
{
    // From version 2 on the head takes 20 bytes: version 2, protection flag 1, checksum 4, a zero
    // byte 1, record count 4 and two more 4-byte numbers. Version 1 has neither flag nor checksum,
    // so its head takes 15 bytes and its count starts at offset 3.
    qen::binwriter out(256);
    out.write(version);
    if (version >= 2) {
        // Flag 0 says the body is not scrambled; the checksum stays 0 until the whole file is
        // there to be summed.
        out.write(uint8_t{0});
        out.write(uint32_t{0});
    }
    out.write(uint8_t{0});
    out.write(static_cast<uint32_t>(studies.size()));
    out.write(uint32_t{20200101});
    out.write(uint32_t{120000});
    for (const auto& s : studies) {
        // Nothing in the bytes names a field, so this order is the layout itself: a swap here
        // would be read into the wrong member.
        for (const std::string* t : {&s->name, &s->description, &s->typePath, &s->version, &s->explanation, &s->source})
            out.write(*t);
        out.write(s->password);
        // None of the study's params, axisLines or auxValues go out, just three zeros, so a study
        // read back from such a file cannot be compared on those members.
        out.write(uint32_t{0});
        out.write(uint32_t{0});
        out.write(uint32_t{0});
        out.write(s->initWord);
        out.write(s->axisType);
        out.write(s->flags);
        out.write(s->decimals);
        // Below version 4 a record ends with decimals; version 4 adds reserved1 and version 5
        // reserved2 as well. A field too many or too few would shift whatever follows it.
        if (version >= 4) out.write(s->reserved1);
        if (version >= 5) out.write(s->reserved2);
    }
    out.write(TAF_File::kEndMark);
    std::string bytes(reinterpret_cast<const char*>(out.buffer()), out.len());
    // The sum runs from offset 5, past the version, the flag and its own two bytes at 3 and 4. The
    // upper half of the 4-byte field is included and stays 0. This step comes last because a byte
    // changed later from offset 5 on would no longer match.
    if (version >= 2) {
        const uint16_t sum = qen::crc16(bytes.data() + 5, static_cast<int>(bytes.size() - 5));
        std::memcpy(bytes.data() + 3, &sum, 2);
    }
    return bytes;
}

// Drives the password dialogs without a user: scripted answers are used up one per dialog, while
// prompts and messages keep collecting until a test clears them.
class FormulaFiles : public ::testing::Test {
protected:
    // The prompts are real dialogs, so the application object must exist before the first one
    // opens; once per suite is enough.
    static void SetUpTestSuite() { ui::EnsureApplication(); }
    void SetUp() override { installation(); }
    // The hooks hold this fixture's address and GoogleTest builds a new fixture for each test, so
    // a hook left in place would reach into a destroyed object.
    void TearDown() override { ui::ResetHooks(); }

    // Answers the password prompts in order (an empty optional cancels) and records the
    // message boxes.
    void AnswerPrompts(std::deque<std::optional<std::wstring>> answers)
    {
        // One export can open several dialogs and the hook runs for each, so the queue has to
        // outlive a single call. Setting it also drops answers left over from the previous script.
        m_answers = std::move(answers);
        ui::OnModalLoop([this](CWnd* dialog) {
            // Recorded before the answer is looked at, so cancelled prompts count too; a dialog
            // without the prompt control is recorded as an empty text.
            prompts.push_back(dialog->GetDlgItem(CInputStringDlg::kPrompt) ? Text(dialog, CInputStringDlg::kPrompt) : L"");
            // Once the answers run out, a further dialog is cancelled instead of waiting for input
            // forever, and it still shows up in prompts.
            if (m_answers.empty()) {
                static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
                return;
            }
            const auto answer = m_answers.front();
            m_answers.pop_front();
            if (!answer) {
                static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
                return;
            }
            // The text and the OK command arrive as from a user, so the dialog's own OK handling
            // runs; EndDialog would skip it. An empty answer is thus a confirmed empty text,
            // unlike a cancel.
            dialog->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(answer->c_str());
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
        });
        ui::AnswerMessageBoxes([this](const ui::MessageBoxCall& call) {
            messages.push_back(call.text);
            return IDOK;
        });
    }
    static std::wstring Text(CWnd* dialog, int id)
    {
        CString text;
        dialog->GetDlgItem(id)->GetWindowText(text);
        return static_cast<const wchar_t*>(text);
    }

    temp_folder folder;
    std::vector<std::wstring> prompts, messages;

private:
    std::deque<std::optional<std::wstring>> m_answers;
};

// Reads a file made by ExportStudies, after checking its first bytes, and then files built by
// OldFile in versions 1, 3, 4 and 5.
TEST_F(FormulaFiles, VersionsFieldsAndTextLengths)
{
    // The 254-character source and the 255-character description stand on both sides of a limit:
    // the length byte 0xFF announces a 4-byte length, so 255 itself no longer fits the short form.
    auto s = study("F", std::string(254, 'a'), kStudyUser | kStudySubChart, {{"N", 1, 99, 12}, {"M", -5, 5, 0}});
    s->typePath = gbk("均线型");
    s->axisLines = {0, 50.5};
    s->auxValues = {1.25};
    s->axisType = 3;
    s->decimals = 4;
    // A negative number and one with all bits set show that the sign of the first field and the
    // full 32 bits of the second survive the file.
    s->reserved1 = -7;
    s->reserved2 = 0xFFFFFFFF;
    s->description = std::string(255, 'd');
    const std::string path = folder / "F.taf";
    ASSERT_TRUE(TAF_File().ExportStudies(path, {s}, false));
    const std::string bytes = read_file(path);
    EXPECT_EQ(bytes[0], 5);
    // Name, then the 255-byte description with its long length form.
    EXPECT_EQ(static_cast<unsigned char>(bytes[20]), 1);
    // The head fills offsets 0 to 19, so 20 holds the name's length 1, 21 the letter F, 22 this
    // mark and 23 to 26 the length 255.
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 0xFF);
    uint32_t long_length = 0;
    // Copied rather than read through a cast pointer, as offset 23 is not aligned for a 4-byte
    // number.
    std::memcpy(&long_length, bytes.data() + 23, 4);
    EXPECT_EQ(long_length, 255u);

    std::vector<TAF_StudyPtr> read;
    ASSERT_TRUE(TAF_File().ImportStudies(path, read));
    ASSERT_EQ(read.size(), 1u);
    const TAF_StudyInfo& r = *read[0];
    EXPECT_EQ(r.typePath, gbk("技术指标/均线型")) << "a type without group gets the first type in front";
    EXPECT_EQ(r.source, s->source);
    EXPECT_EQ(r.params.size(), 2u);
    EXPECT_EQ(r.params[1].minimum, -5);
    EXPECT_EQ(r.axisLines, s->axisLines);
    EXPECT_EQ(r.auxValues, s->auxValues);
    EXPECT_EQ(r.reserved1, -7);
    EXPECT_EQ(r.reserved2, 0xFFFFFFFFu);

    // Both values differ from 0, so the table can tell a field that was read from one the version
    // does not have: version 4 gives 9 and 0, version 5 gives 9 and 11.
    s->reserved1 = 9;
    s->reserved2 = 11;
    const struct {
        uint16_t version;
        int32_t reserved1;
        uint32_t reserved2;
    } versions[] = {{1, 0, 0}, {3, 0, 0}, {4, 9, 0}, {5, 9, 11}};
    for (const auto& v : versions) {
        write_file(path, OldFile(v.version, {s}));
        std::vector<TAF_StudyPtr> old;
        ASSERT_TRUE(TAF_File().ImportStudies(path, old)) << v.version;
        ASSERT_EQ(old.size(), 1u);
        EXPECT_EQ(old[0]->reserved1, v.reserved1) << v.version;
        EXPECT_EQ(old[0]->reserved2, v.reserved2) << v.version;
    }
}

// ImportStudies can return false and still hand back the records it finished, so each case states
// the result, the record count and the error text separately.
TEST_F(FormulaFiles, DamagedAndCutFiles)
{
    const std::string path = folder / "F.taf";
    ASSERT_TRUE(TAF_File().ExportStudies(path, {study("A", "X:C;"), study("B", "Y:C;")}, false));
    const std::string whole = read_file(path);
    // Byte 30 lies behind the 20-byte head and under the checksum, so flipping it rejects the
    // whole file. Version 1 has no checksum, and its cuts get as far as the records: 2 bytes short
    // keeps both, 10 bytes short loses the second. Setting bytes 4 and 5 to 0x7F turns the count 1
    // into 0x7F7F01, that is 8355585 records.
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
        size_t records;
        const char* error;
    } cases[] = {
        {"whole", whole, true, 2, ""},
        {"one byte of a record flipped", [&] { auto b = whole; b[30] ^= 0x20; return b; }(), false, 0, "指标文件已损坏"},
        {"shorter than its head", whole.substr(0, 4), false, 0, "指标文件已损坏"},
        {"empty", "", true, 0, ""},
        {"version 1 without its end mark", [&] { auto b = OldFile(1, {study("A", "X:C;"), study("B", "Y:C;")}); return b.substr(0, b.size() - 2); }(), false, 2, ""},
        {"version 1 cut inside a record", [&] { auto b = OldFile(1, {study("A", "X:C;"), study("B", "Y:C;")}); return b.substr(0, b.size() - 10); }(), false, 1, "读取指标文件失败"},
        {"a count past the bytes", [&] { auto b = OldFile(1, {study("A", "X:C;")}); b[4] = 0x7F; b[5] = 0x7F; return b; }(), false, 0, "读取指标文件失败"},
    };
    for (const auto& c : cases) {
        write_file(path, c.bytes);
        // A new object per case, so that the error text read below can only come from this import.
        TAF_File file;
        std::vector<TAF_StudyPtr> read;
        EXPECT_EQ(file.ImportStudies(path, read), c.ok) << c.what;
        EXPECT_EQ(read.size(), c.records) << c.what;
        EXPECT_EQ(file.GetLastError(), gbk(c.error)) << c.what;
    }
    TAF_File file;
    std::vector<TAF_StudyPtr> read;
    EXPECT_FALSE(file.ImportStudies(folder / "missing.taf", read));
    EXPECT_EQ(file.GetLastError(), gbk("打开指标文件失败"));
    // The export does not create missing parent folders; it fails with a text of its own.
    EXPECT_FALSE(file.ExportStudies(folder / "no/such/folder/F.taf", {study("A", "X:C;")}, false));
    EXPECT_EQ(file.GetLastError(), gbk("创建指标文件失败"));
}

TEST_F(FormulaFiles, FilePasswordPrompts)
{
    const std::string path = folder / "P.rch";
    // The order of the exports matters: the cancelled ones must still find this content, and the
    // last one succeeds and leaves the protected file that the imports read.
    write_file(path, "old");
    const struct {
        const char* what;
        std::deque<std::optional<std::wstring>> answers;
        bool ok;
        std::vector<std::wstring> prompts;
        std::vector<std::wstring> messages;
    } exports[] = {
        {"cancelled at once", {std::nullopt}, false, {L"请输入保护密码:"}, {}},
        {"cancelled at the repeat", {L"pw", std::nullopt}, false, {L"请输入保护密码:", L"请再次输入密码:"}, {}},
        {"empty, then different, then the same",
         {L"", L"pw", L"wp", L"pw", L"pw"},
         true,
         {L"请输入保护密码:", L"请输入保护密码:", L"请再次输入密码:", L"请输入保护密码:", L"请再次输入密码:"},
         {L"密码不能为空", L"两次输入不一致, 请重新输入"}},
    };
    // In the third case the empty entry brings the first message and the first prompt again. "pw"
    // against "wp" brings the second message and starts over at the first prompt, not at the
    // repeat. "pw" twice then writes the file: five prompts, two messages.
    for (const auto& c : exports) {
        prompts.clear();
        messages.clear();
        AnswerPrompts(c.answers);
        TAF_File file;
        EXPECT_EQ(file.ExportStudies(path, {study("A", "X:C;")}, true), c.ok) << c.what;
        EXPECT_EQ(prompts, c.prompts) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        // A cancelled export returns false with an empty error text, which tells it apart from one
        // that could not create its file.
        if (!c.ok) {
            EXPECT_EQ(read_file(path), "old") << c.what << ": the file is left as it was";
            EXPECT_EQ(file.GetLastError(), "") << c.what;
        }
    }
    // Offset 2 follows the 2-byte version and lies outside the checksummed range.
    const std::string bytes = read_file(path);
    EXPECT_EQ(bytes[2], 1) << "the protection flag";
    EXPECT_EQ(bytes.find("X:C;"), std::string::npos) << "the body is scrambled";

    // "pw" and "qx" give different scramble bytes for this length; "pw" reads the file back.
    const struct {
        const char* what;
        std::deque<std::optional<std::wstring>> answers;
        bool ok;
        const char* error;
    } imports[] = {
        {"the password", {L"pw"}, true, ""},
        {"another password", {L"qx"}, false, "密码错"},
        {"empty, then cancelled", {L"", std::nullopt}, false, ""},
    };
    // A wrong password is an error with a text, while leaving the prompt gives false without one;
    // neither hands back a record.
    for (const auto& c : imports) {
        AnswerPrompts(c.answers);
        TAF_File file;
        std::vector<TAF_StudyPtr> read;
        EXPECT_EQ(file.ImportStudies(path, read), c.ok) << c.what;
        EXPECT_EQ(read.size(), c.ok ? 1u : 0u) << c.what;
        EXPECT_EQ(file.GetLastError(), gbk(c.error)) << c.what;
    }
    // The imports above have filled prompts, which must be empty for the last check to mean
    // anything.
    prompts.clear();
    AnswerPrompts({});
    write_file(path, OldFile(1, {study("A", "X:C;")}));
    std::vector<TAF_StudyPtr> read;
    EXPECT_TRUE(TAF_File().ImportStudies(path, read));
    EXPECT_TRUE(prompts.empty()) << "a version 1 file asks for nothing";
}

TEST_F(FormulaFiles, ScrambleIsItsOwnInverseAndRefusesNothingToDo)
{
    unsigned char body[37];
    // The largest value is 36 * 7 = 252, so the cast loses nothing and the 37 bytes all differ.
    for (int i = 0; i < 37; ++i) body[i] = static_cast<unsigned char>(i * 7);
    unsigned char copy[37];
    std::memcpy(copy, body, sizeof(body));
    ASSERT_TRUE(TAF_File::Scramble(body, 37, "secret"));
    EXPECT_NE(std::memcmp(body, copy, 37), 0);
    // The same call with the same password restores the bytes, so there is no separate function
    // for the way back.
    ASSERT_TRUE(TAF_File::Scramble(body, 37, "secret"));
    EXPECT_EQ(std::memcmp(body, copy, 37), 0);
    // An empty password, a null buffer and a length of 0 are each refused with false.
    EXPECT_FALSE(TAF_File::Scramble(body, 37, ""));
    EXPECT_FALSE(TAF_File::Scramble(nullptr, 37, "secret"));
    EXPECT_FALSE(TAF_File::Scramble(body, 0, "secret"));
}

TEST_F(FormulaFiles, FormulaPasswordsAreStoredEncryptedAndFailNamedElsewhere)
{
    auto locked = study("LOCKED", "SECRETLINE:C;");
    locked->password = "hush";
    auto open = study("OPEN", "OPENLINE:C;");
    const std::string path = folder / "F.taf";
    // Exported without a file password, so the body is not scrambled and its raw bytes can be
    // searched: whatever is hidden in them is hidden by the formula password alone.
    ASSERT_TRUE(TAF_File().ExportStudies(path, {locked, open}, false));
    const std::string bytes = read_file(path);
    EXPECT_EQ(bytes.find("SECRETLINE"), std::string::npos);
    EXPECT_EQ(bytes.find("hush"), std::string::npos);
    EXPECT_NE(bytes.find("OPENLINE:C;"), std::string::npos) << "a formula without password stays plain";

    std::vector<TAF_StudyPtr> read;
    ASSERT_TRUE(TAF_File().ImportStudies(path, read));
    ASSERT_EQ(read.size(), 2u);
    // Encryption exists only in the file; after the import both source and password are plain text
    // again.
    EXPECT_EQ(read[0]->source, "SECRETLINE:C;");
    EXPECT_EQ(read[0]->password, "hush");
    EXPECT_EQ(read[1]->password, "");

    // A protected formula from an installation with another key: its stored texts do not
    // decrypt here. It fails by name and the others still load.
    auto foreign = study("LOCKED", "U0VDUkVUTElORTpDOw==");
    foreign->password = "QUJDREVGR0hJSktMTU5PUA==";
    // The foreign record stands between two good ones to show that the reader carries on after it.
    // OldFile's checksum is right, so the failure belongs to the record and not to the file.
    write_file(path, OldFile(5, {study("FIRST", "A:C;"), foreign, open}));
    TAF_File file;
    std::vector<TAF_StudyPtr> partial;
    // False does not mean that nothing was loaded: a caller who stops here would miss the two good
    // formulas.
    EXPECT_FALSE(file.ImportStudies(path, partial));
    EXPECT_EQ(names(partial), (std::vector<std::string>{"FIRST", "OPEN"}));
    EXPECT_NE(file.GetLastError().find("LOCKED"), std::string::npos) << file.GetLastError();
}

// Each installation has a key of its own for the user's secrets; the protected formulas are
// under the deployment's formula key instead, so an export file and a UserTA.taf restored onto
// another installation read there. A file written under an installation's own key, as files once
// were, still reads on that installation.
TEST_F(FormulaFiles, ProtectedFormulasMoveBetweenInstallations)
{
    // The first installation writes, the second reads; the switch between them replaces both the
    // program path and the store.
    temp_folder first, second;
    const auto use_installation = [](const std::string& root) {
        std::filesystem::create_directories(root + "/TAF");
        // The path source is called after this lambda has returned, so it keeps its own copy of
        // root.
        XPath::SetProgramFileSource([root] { return root + "/velmor"; });
        fresh_store(root + "/TAF");
    };
    auto locked = study("LOCKED", "SECRETLINE:C;");
    locked->password = "hush";
    use_installation(first.path());
    // The same formula leaves by two routes, an export file and the UserTA.taf that
    // SaveUserStudies writes; both are read again under the second installation.
    ASSERT_TRUE(TAF_File().ExportStudies(first / "moved.rch", {locked}, false));
    ASSERT_TRUE(store().AddStudy(locked));
    ASSERT_TRUE(store().SaveUserStudies());

    // The formula texts as they were stored under the first installation's own key.
    const unsigned char kFormulaIv[16] = {0x5A, 0x17, 0xC3, 0x88, 0x2E, 0x91, 0x4D, 0xF0,
                                          0x36, 0xAB, 0x62, 0x0F, 0xD4, 0x79, 0xB5, 0x1C};
    const auto sealed = [&](const std::string& plain) {
        std::string cipher, text;
        // No key is passed, so the one in use is that of the current installation: this has to run
        // before the switch to the second.
        EXPECT_TRUE(XCrpy::AES_Encrypt(kFormulaIv, plain, cipher));
        qen::base64().encode(cipher.data(), static_cast<int>(cipher.size()), text);
        return text;
    };
    auto older = study("OLDER", sealed("OLDERLINE:C;"));
    older->password = sealed("quiet");
    // OldFile stores the texts as given, so what is already encrypted and in base64 is not
    // encrypted again.
    write_file(first / "older.taf", OldFile(5, {older}));
    std::vector<TAF_StudyPtr> read;
    ASSERT_TRUE(TAF_File().ImportStudies(first / "older.taf", read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->source, "OLDERLINE:C;");
    EXPECT_EQ(read[0]->password, "quiet");

    use_installation(second.path());
    // The copy needs the TAF folder that use_installation has just made, and must be in place
    // before LoadStudies reads it.
    std::filesystem::copy_file(first / "TAF/UserTA.taf", second / "TAF/UserTA.taf");
    ASSERT_TRUE(store().LoadStudies());
    TAF_StudyPtr restored;
    ASSERT_TRUE(store().FindStudy("LOCKED", restored)) << "the restored UserTA.taf";
    EXPECT_EQ(restored->source, "SECRETLINE:C;");
    EXPECT_EQ(restored->password, "hush");
    // Still holds OLDER from the first installation, which must not count in the size check below.
    read.clear();
    ASSERT_TRUE(TAF_File().ImportStudies(first / "moved.rch", read)) << "the export file";
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->source, "SECRETLINE:C;");
    EXPECT_EQ(read[0]->password, "hush");

    // The path source set above would outlast this test, so the process goes back to its common
    // installation.
    const std::string process_main = installation();
    XPath::SetProgramFileSource([process_main] { return process_main + "/velmor"; });
}

TEST_F(FormulaFiles, ParameterAndHiddenLineFiles)
{
    const std::string params = folder / "TAParam.taf";
    // Two sets share a name and differ only by id, and the last has no values at all.
    ASSERT_TRUE(TAF_File().WriteParams(params, {{"TA_MACD", 0, {12, 26, 9}}, {"TA_MACD", 7, {5, 10, 3}}, {"MIN_KDJ", 0, {}}}));
    std::vector<TAF_ParamSet> sets{{"already", 0, {1}}};
    ASSERT_TRUE(TAF_File().ReadParams(params, sets));
    // One set was there and three were read, so index 1 is the first from the file and index 2 the
    // one with id 7.
    ASSERT_EQ(sets.size(), 4u) << "appended";
    EXPECT_EQ(sets[2].id, 7);
    EXPECT_EQ(sets[2].values, (std::vector<double>{5, 10, 3}));

    // Version 2 records have no set id.
    qen::binwriter v2(64);
    // The layout is version, record count, name, value count, values; with no id in the bytes the
    // set gets 0.
    v2.write(uint16_t{2});
    v2.write(uint32_t{1});
    v2.write("TA_MA");
    v2.write(uint32_t{1});
    v2.write(5.0);
    std::vector<TAF_ParamSet> old;
    ASSERT_TRUE(TAF_File::ParseParams(std::string(reinterpret_cast<const char*>(v2.buffer()), v2.len()), old));
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].id, 0);

    const std::string hide = folder / "TADrawHide.taf";
    ASSERT_TRUE(TAF_File().WriteDrawHide(hide, {{"MACD", {0, 2}}, {"KDJ", {1}}}));
    std::vector<TAF_DrawHide> hides;
    ASSERT_TRUE(TAF_File().ReadDrawHide(hide, hides));
    ASSERT_EQ(hides.size(), 2u);
    EXPECT_EQ(hides[0].lines, (std::vector<int32_t>{0, 2}));

    // Counts that the bytes cannot hold fail at once, whatever they claim.
    const struct {
        const char* what;
        std::string bytes;
    } hostile[] = {
        {"record count", std::string("\x05\x00\xFF\xFF\xFF\xFF", 6)},
        {"value count", std::string("\x05\x00\x01\x00\x00\x00\x01K\x00\x00\xFF\xFF\xFF\x0F", 14)},
        {"cut record", read_file(params).substr(0, 20)},
    };
    for (const auto& h : hostile) {
        std::vector<TAF_ParamSet> s;
        std::vector<TAF_DrawHide> d;
        // The same bytes go to both parsers, so each must check a count against the bytes left
        // before relying on it.
        EXPECT_FALSE(TAF_File::ParseParams(h.bytes, s)) << h.what;
        EXPECT_FALSE(TAF_File::ParseDrawHide(h.bytes, d)) << h.what;
    }
    EXPECT_FALSE(TAF_File().ReadParams(folder / "missing", sets));
}

TEST_F(FormulaFiles, SchemeFiles)
{
    const std::string path = folder / "S.xml";
    write_file(path, R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<STUDY NAME="MACD">
		<SCHEME NAME="只看柱" SHORTCUT="3"><HIDE I="0"/><HIDE I="1"/></SCHEME>
		<SCHEME NAME="无快捷"><HIDE I="x"/></SCHEME>
		<OTHER/>
	</STUDY>
	<STUDY><SCHEME/></STUDY>
</CONFIG>
)");
    std::vector<TAF_StudySchemes> read;
    // The last argument is the owner given to the schemes read, as the check on owner below shows.
    ASSERT_TRUE(TAF_File().ReadSchemes(path, read, 1));
    ASSERT_EQ(read.size(), 2u);
    // The OTHER element is passed over without ending the load.
    ASSERT_EQ(read[0].schemes.size(), 2u);
    EXPECT_EQ(read[0].schemes[0].name, gbk("只看柱"));
    EXPECT_EQ(read[0].schemes[0].shortcut, 3);
    EXPECT_EQ(read[0].schemes[0].lines, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(read[0].schemes[0].owner, 1);
    EXPECT_EQ(read[0].schemes[1].shortcut, 0) << "a missing SHORTCUT";
    EXPECT_EQ(read[0].schemes[1].lines, std::vector<int32_t>{0}) << "a non-numeric I";
    EXPECT_EQ(read[1].name, "");

    // With owner 0 this scheme no longer matches the 1 passed to WriteSchemes and is left out of
    // the file.
    read[0].schemes[1].owner = 0;
    ASSERT_TRUE(TAF_File().WriteSchemes(path, read, 1));
    std::vector<TAF_StudySchemes> again;
    ASSERT_TRUE(TAF_File().ReadSchemes(path, again, 1));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].schemes.size(), 1u) << "only the owner's schemes are written";
    EXPECT_EQ(again[0].schemes[0].name, gbk("只看柱"));
    EXPECT_FALSE(TAF_File().ReadSchemes(folder / "missing.xml", again, 1));
    // The elements are never closed, so the XML does not parse.
    write_file(path, "<CONFIG><STUDY>");
    EXPECT_FALSE(TAF_File().ReadSchemes(path, again, 1));
}

}  // namespace
