#include "app/blocks/block_files.h"

#include "app/blocks/symbol_names.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "base/symbol_info_hash.h"
#include "dmc/QuoApi.h"
#include "platform/winui/wnd.h"
#include "platform/winui/winctrl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_set>

namespace {

struct EbkMarket {
    int ebk_number;
    uint8_t market;
};
// Searched in this order both ways; 30 reads back as 9 as well (see MapEbkMarket).
constexpr EbkMarket kEbkMarketTable[] = {{0, 1}, {1, 2}, {28, 7}, {29, 6}, {30, 5}, {47, 8}, {44, 10}};

// More unsupported lines than this are cut short with "... ...".
constexpr size_t kShownUnsupportedLines = 6;

std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// Paths come as code page 936; the file system takes UTF-8.
std::string FileSystemPath(const std::string& gbk_path) { return XStr::GBK2UTF8(gbk_path); }

void ShowMessage(CWnd* owner, const std::wstring& text)
{
    if (owner && owner->GetSafeHwnd())
        owner->MessageBox(text.c_str());
    else
        ::MessageBox(nullptr, text.c_str(), nullptr, MB_OK);
}

// A file that cannot be read is named to the user: an import that silently adds nothing looks
// like an empty file.
bool ReadWholeFile(CWnd* owner, const std::string& path, std::string& text)
{
    std::error_code error;
    std::ifstream in;
    if (std::filesystem::is_regular_file(FileSystemPath(path), error)) in.open(FileSystemPath(path), std::ios::binary);
    if (in.is_open()) {
        // One read of the whole size rather than a character at a time.
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        text.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (!text.empty()) in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    if (in.is_open() && !in.bad()) return true;
    text.clear();
    ShowMessage(owner, L"无法读取文件: " + qen::text::gbk_to_wide(path));
    return false;
}

// The non-empty lines, as views into the text. Written files end lines with CR LF: the CR is not
// part of the line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        if (stop > start) lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

// A UTF-8 text in code page 936, converted in pieces that end at line breaks (never inside a
// character): the wide text in between stays small, where a whole file's would be hundreds of
// kilobytes taken from the system and given back at every import.
std::string Utf8TextToGbk(std::string_view utf8)
{
    constexpr size_t kPiece = 8192;
    std::string gbk;
    gbk.reserve(utf8.size());
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = std::min(utf8.size(), start + kPiece);
        if (end < utf8.size()) {
            const size_t after = utf8.find('\n', end - 1);
            end = after == std::string_view::npos ? utf8.size() : after + 1;
        }
        gbk += qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8.substr(start, end - start)));
        start = end;
    }
    return gbk;
}

// Appends each symbol once; a hash set keeps a long file from being searched line by line.
class UniqueAppender {
public:
    UniqueAppender(std::vector<symbol_info>& symbols, size_t coming) : m_symbols(symbols)
    {
        m_seen.reserve(symbols.size() + coming);
        m_seen.insert(symbols.begin(), symbols.end());
    }
    void Add(const symbol_info& symbol)
    {
        if (m_seen.insert(symbol).second) m_symbols.push_back(symbol);
    }

private:
    std::vector<symbol_info>& m_symbols;
    std::unordered_set<symbol_info, symbol_info_hash> m_seen;
};

void ReportUnsupported(CWnd* owner, const char* head_utf8, const std::vector<std::string>& lines)
{
    if (lines.empty()) return;
    std::string text = Gbk(head_utf8);
    for (size_t i = 0; i < lines.size() && i < kShownUnsupportedLines; ++i) text += lines[i] + "\n";
    if (lines.size() > kShownUnsupportedLines) text += "... ...\n";
    ShowMessage(owner, XStr::ASC2UNC(text).GetString());
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The market number and code of a block-file line; false when the number is not a decimal that
// fits a market byte (such a line is unsupported rather than read as some other market).
bool ParseBlockLine(std::string_view line, int& number, std::string& code)
{
    const size_t hash = line.find('#');
    const std::string_view digits = hash == std::string_view::npos ? line.substr(0, 1) : line.substr(0, hash);
    if (!AllDigits(digits) || digits.size() > 3) return false;
    number = std::stoi(std::string(digits));
    if (number > 255) return false;
    code = hash == std::string_view::npos ? line.substr(1) : line.substr(hash + 1);
    return true;
}

// A symbol of the name table, and whether an import has taken it yet: each symbol has one
// name, so a name met again is the same symbol again.
struct NamedSymbol {
    symbol_info symbol;
    bool taken = false;
};
// Looked up by the lines' views as they are.
using NameTable = std::map<std::string, NamedSymbol, std::less<>>;

// Every quote symbol by name; a later market in the order wins a shared name.
NameTable BuildNameTable()
{
    static constexpr uint8_t kMarkets[] = {1, 2, 10, 5, 6, 7, 8, 9, 11, 16};
    NameTable table;
    for (uint8_t market : kMarkets) {
        std::vector<symbol_info> symbols;
        QuoApi::GetMarketSymbolInfoVector(symbols, market, 15);
        for (const symbol_info& s : symbols) {
            std::string name = QuoApi::GetSymbolName(s);
            if (!name.empty()) table[std::move(name)] = {s};
        }
    }
    return table;
}

// The symbols the list holds already count as taken.
void MarkListed(const std::vector<symbol_info>& listed, NameTable& table)
{
    if (listed.empty()) return;
    const std::unordered_set<symbol_info, symbol_info_hash> held(listed.begin(), listed.end());
    for (auto& [name, entry] : table)
        if (held.count(entry.symbol)) entry.taken = true;
}

bool IsEbkPath(const std::string& path)
{
    std::string lower = path;
    XStr::ToLower(lower);
    return lower.find(".ebk") != std::string::npos;
}

}  // namespace

uint8_t MapEbkMarket(int ebk_number, const std::string& code)
{
    for (const EbkMarket& row : kEbkMarketTable) {
        if (row.ebk_number != ebk_number) continue;
        if (row.market == 5 && GetSymbolNameEx({5, code}).empty()) return 9;
        return row.market;
    }
    return 0;
}

void ImportBlockFile(CWnd* owner, const std::string& path, std::vector<symbol_info>& symbols, BlockFileKind kind)
{
    std::string text;
    if (!ReadWholeFile(owner, path, text)) return;
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<std::string> unsupported;
    UniqueAppender accepted(symbols, lines.size());
    for (const std::string_view line : lines) {
        int number = 0;
        std::string code;
        bool known = ParseBlockLine(line, number, code);
        if (known) {
            const uint8_t market = kind == BlockFileKind::Ebk ? MapEbkMarket(number, code) : static_cast<uint8_t>(number);
            if (code == "999999") code = "000001";
            const symbol_info symbol{market, code};
            known = !GetSymbolNameEx(symbol).empty();
            if (known) accepted.Add(symbol);
        }
        if (!known) unsupported.emplace_back(line);
    }
    ReportUnsupported(owner, "代码未全部导入! \n原因是本系统不支持以下品种:\n", unsupported);
}

void ImportTextFile(CWnd* owner, const std::string& path, std::vector<symbol_info>& symbols)
{
    NameTable names = BuildNameTable();
    MarkListed(symbols, names);
    std::string utf8;
    if (!ReadWholeFile(owner, path, utf8)) return;
    // The file is UTF-8, converted in a few pieces (line breaks are the same in both), not line
    // by line.
    const std::string text = Utf8TextToGbk(utf8);
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<std::string> unsupported;
    for (const std::string_view name : lines) {
        const auto found = names.find(name);
        if (found == names.end()) {
            unsupported.emplace_back(name);
        } else if (!found->second.taken) {
            found->second.taken = true;
            symbols.push_back(found->second.symbol);
        }
    }
    ReportUnsupported(owner, "产品未全部导入! \n原因是本系统不支持以下品种:\n", unsupported);
}

bool ExportBlockFile(CWnd* owner, const std::string& path, const std::vector<symbol_info>& symbols)
{
    if (symbols.empty()) return true;
    const bool ebk = IsEbkPath(path);
    std::string text;
    std::vector<std::string> skipped;
    for (const symbol_info& s : symbols) {
        int number = s.market;
        if (ebk) {
            const auto row = std::find_if(std::begin(kEbkMarketTable), std::end(kEbkMarketTable),
                                          [&](const EbkMarket& r) { return r.market == s.market; });
            if (row == std::end(kEbkMarketTable)) {
                skipped.push_back(std::to_string(s.market) + " " + s.code);
                continue;
            }
            number = row->ebk_number;
        }
        const std::string digits = std::to_string(number);
        text += digits + (digits.size() > 1 ? "#" : "") + s.code + "\r\n";
    }
    std::ofstream out(FileSystemPath(path), std::ios::binary | std::ios::trunc);
    if (out) out << text;
    if (!out || !out.flush()) {
        ShowMessage(owner, XStr::ASC2UNC(Gbk("无法写入文件:\n") + path).GetString());
        return false;
    }
    if (skipped.empty()) return true;
    std::string message = Gbk("以下品种的市场在该格式中没有编号, 未导出:\n");
    for (const std::string& s : skipped) message += s + "\n";
    ShowMessage(owner, XStr::ASC2UNC(message).GetString());
    return false;
}
