// Writes the starting inputs of the config and login-record fuzz targets, so that a run mutates
// documents the readers take instead of growing them from nothing:
//   config_fuzz_seeds config <corpus folder> <shipped system folder>
//   config_fuzz_seeds user-info <corpus folder>
// Config seeds: each reader's file as the installation ships it, or a small document of the
// read-only files that are not shipped, and the user file that the record's own save then writes
// (from that file, or from its defaults), each behind the byte that picks its reader. Login-record seeds: records as CUserInfo writes
// them, deciphered, since the target seals each input itself.
#include "fuzz/app/config/config_readers.h"

#include "app/config/config_paths.h"
#include "app/config/user_info.h"
#include "base/base64.h"
#include "base/binbuffer.h"
#include "base/common/xcrpy.h"
#include "base/common/xpath.h"
#include "fuzz/support/scratch_folder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files a reader takes that the installation does not ship.
struct document {
    const char* file;
    const char* text;
};
const document kUnshipped[] = {
    {"QuoteInfo.xml",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTEINFO_V1>\n\t<ROW><CELL T=\"\xE7\x8E\xB0\xE4\xBB\xB7\" I=\"103\"/>"
     "<CELL T=\"\xE6\xB6\xA8\xE8\xB7\x8C\" I=\"106\"/></ROW>\n\t<ROW><CELL T=\"\xE6\x88\x90\xE4\xBA\xA4\xE9\x87\x8F\" "
     "I=\"107\"/></ROW>\n</QUOTEINFO_V1>\n"},
    {"TAYunInfo.xml",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG_V1>\n\t<TAYUNINFO><ROW><CELL T=\"a\" I=\"7000\"/></ROW></TAYUNINFO>\n"
     "\t<TAYUNINFO_I><ROW><CELL T=\"b\" I=\"7001\"/></ROW></TAYUNINFO_I>\n"
     "\t<TAYUNINFO_CHF><ROW><CELL T=\"c\" I=\"7002\"/></ROW></TAYUNINFO_CHF>\n</CONFIG_V1>\n"},
    {"ItemNo.xml",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>\n\t<ITEM I=\"103\" N=\"\xE7\x8E\xB0\xE4\xBB\xB7\" S=\"p\" D=\"2\" "
     "C=\"101\" EV0=\"1\"/>\n\t<ITEM I=\"107\" N=\"v\" Div=\"1\" MU=\"1\" C=\"5\"/>\n\t<ITEM I=\"108\" N=\"a\" D=\"300\" P=\"1\" "
     "AM=\"3\"/>\n</ITEMNO_V1>\n"},
    {"ItemNoCategory.xml",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>\n\t<Category N=\"q\">\n\t\t<ITEM I=\"103\" N=\"p\" D=\"2\"/>\n"
     "\t\t<ITEM I=\"107\" N=\"v\" S=\"v\"/>\n\t</Category>\n\t<Category N=\"f\"><ITEM I=\"201\" N=\"e\"/></Category>\n</ITEMNO_V1>\n"},
    {"ItemNoHotStar.xml",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>\n\t<ITEM I=\"103\" N=\"p\" S=\"p\" MU=\"1\"/>\n"
     "\t<ITEM I=\"212\" N=\"t\" D=\"3\" P=\"1\"/>\n</ITEMNO_V1>\n"},
    {"Private.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG><ShowConsole>1</ShowConsole></CONFIG>\n"},
    {"DBMatrix.xml",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>\n\t<SingItemsBI>\n\t\t<Item val=\"1\" name=\"u\" txt=\"up\"/>\n"
     "\t\t<Item val=\"2\" name=\"d\" txt=\"down\"/>\n\t</SingItemsBI>\n\t<SingItemsFX><Item val=\"10\" name=\"t\" txt=\"top\"/>"
     "</SingItemsFX>\n</CONFIG>\n"},
};

// The pinyin table is long; its first lines are enough to start from, and a short seed keeps
// every run short.
constexpr std::size_t kPinyinSeedBytes = 2048;

std::optional<std::string> read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::optional<std::string> shipped_or_document(const fs::path& shipped, const std::string& file)
{
    if (auto text = read_file(shipped / file)) {
        if (file == "py.dt" && text->size() > kPinyinSeedBytes)
            text->resize(text->rfind('\n', kPinyinSeedBytes) + 1);
        return text;
    }
    for (const document& d : kUnshipped)
        if (file == d.file)
            return std::string(d.text);
    return std::nullopt;
}

// The reader that takes the user copy of the file; none when only the system copy is read.
std::optional<std::size_t> user_reader(const std::string& file)
{
    for (std::size_t i = 0; i < config_reader_count(); ++i)
        if (config_readers()[i].user && file == config_readers()[i].file)
            return i;
    return std::nullopt;
}

bool write_config_seeds(const fs::path& corpus, const fs::path& shipped)
{
    bool ok = true;
    int written = 0;
    for (std::size_t i = 0; i < config_reader_count(); ++i) {
        const config_reader& r = config_readers()[i];
        const std::string path = r.user ? config_xml::user_file(r.file) : config_xml::sys_file(r.file);
        const auto text = shipped_or_document(shipped, r.file);
        if (text) {
            ok = write_file(corpus / ("seed-" + std::to_string(i) + "-" + r.file), std::string(1, static_cast<char>(i)) + *text) && ok;
            ++written;
            write_file(path, *text);
        }
        // What the record's own save makes of it (or of nothing), for the reader of the user copy.
        r.read();
        const auto saved = read_file(config_xml::user_file(r.file));
        const auto reader = user_reader(r.file);
        if (saved && reader && saved != text) {
            ok = write_file(corpus / ("seed-" + std::to_string(*reader) + "-saved-" + r.file),
                            std::string(1, static_cast<char>(*reader)) + *saved) && ok;
            ++written;
        }
        fs::remove(path);
        fs::remove(config_xml::user_file(r.file));
    }
    return ok && written > 0;
}

// The record's bytes before they are sealed: user.bin as the record writes it, deciphered.
std::optional<std::string> plain_record(const CUserInfo& user)
{
    if (!user.Save())
        return std::nullopt;
    const auto sealed = read_file(config_xml::sys_file("user.bin"));
    qen::binbuffer cipher;
    std::string plain;
    if (!sealed || !qen::base64().decode(sealed->c_str(), cipher) ||
        !XCrpy::AES_Decrypt(CUserInfo::kDefaultIv, cipher.to_string(), plain))
        return std::nullopt;
    return plain;
}

bool write_user_info_seeds(const fs::path& corpus)
{
    struct record {
        const char* name;
        const char* user;
        const char* password;
        int32_t server;
        int32_t remember;
        std::vector<uint8_t> markets;
    };
    const record records[] = {
        {"empty", "", "", 0, 0, {}},
        {"remembered", "\xD3\xC3\xBB\xA7" "abc", "secret", 1, 1, {1, 2, 3, 4}},
        {"forgotten-password", "trader", "secret", 2, 0, {5, 6, 7, 8, 9, 11}},
    };
    bool ok = true;
    for (const record& r : records) {
        CUserInfo user([] { return 0; });
        user.SetUserName(r.user);
        user.SetPassword(r.password);
        user.SetServerIndex(r.server);
        user.SetRemember(r.remember);
        user.SetMarkets(r.markets);
        const auto plain = plain_record(user);
        ok = plain && write_file(corpus / (std::string("seed-") + r.name), *plain) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    if (!((kind == "config" && argc == 4) || (kind == "user-info" && argc == 3))) {
        std::fprintf(stderr, "usage: config_fuzz_seeds config <corpus folder> <shipped system folder>\n"
                             "       config_fuzz_seeds user-info <corpus folder>\n");
        return 2;
    }
    const fuzz_support::scratch_folder installation("qen-config-seeds");
    const std::string program = installation.path() + "/BIN/prog";
    XPath::SetProgramFileSource([program] { return program; });  // the path functions make its folders
    const fs::path corpus = argv[2];
    fs::create_directories(corpus);
    const bool ok = kind == "config" ? write_config_seeds(corpus, argv[3]) : write_user_info_seeds(corpus);
    if (!ok)
        std::fprintf(stderr, "config_fuzz_seeds: not every seed could be written\n");
    return ok ? 0 : 1;
}
