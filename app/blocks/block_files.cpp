#include "app/blocks/block_files.h"

#include "app/blocks/symbol_names.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/winui/wnd.h"
#include "platform/winui/winctrl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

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
    if (in.is_open()) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.is_open() && !in.bad()) return true;
    text.clear();
    ShowMessage(owner, L"无法读取文件: " + qen::text::gbk_to_wide(path));
    return false;
}

// The non-empty lines. Written files end lines with CR LF: the CR is not part of the line.
void SplitLines(const std::string& text, std::vector<std::string>& lines)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        if (stop > start) lines.emplace_back(text, start, stop - start);
        start = end + 1;
    }
}

bool ReadLines(CWnd* owner, const std::string& path, std::vector<std::string>& lines)
{
    std::string text;
    if (!ReadWholeFile(owner, path, text)) return false;
    SplitLines(text, lines);
    return true;
}

// Appends each symbol once; a set keeps a long file from being searched line by line.
class UniqueAppender {
public:
    explicit UniqueAppender(std::vector<symbol_info>& symbols) : m_symbols(symbols), m_seen(symbols.begin(), symbols.end()) {}
    void Add(const symbol_info& symbol)
    {
        if (m_seen.insert(symbol).second) m_symbols.push_back(symbol);
    }

private:
    std::vector<symbol_info>& m_symbols;
    std::set<symbol_info> m_seen;
};

void ReportUnsupported(CWnd* owner, const char* head_utf8, const std::vector<std::string>& lines)
{
    if (lines.empty()) return;
    std::string text = Gbk(head_utf8);
    for (size_t i = 0; i < lines.size() && i < kShownUnsupportedLines; ++i) text += lines[i] + "\n";
    if (lines.size() > kShownUnsupportedLines) text += "... ...\n";
    ShowMessage(owner, XStr::ASC2UNC(text).GetString());
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The market number and code of a block-file line; false when the number is not a decimal that
// fits a market byte (such a line is unsupported rather than read as some other market).
bool ParseBlockLine(const std::string& line, int& number, std::string& code)
{
    const size_t hash = line.find('#');
    const std::string digits = hash == std::string::npos ? line.substr(0, 1) : line.substr(0, hash);
    if (!AllDigits(digits) || digits.size() > 3) return false;
    number = std::stoi(digits);
    if (number > 255) return false;
    code = hash == std::string::npos ? line.substr(1) : line.substr(hash + 1);
    return true;
}

// Every quote symbol by name; a later market in the order wins a shared name.
std::map<std::string, symbol_info> BuildNameTable()
{
    static constexpr uint8_t kMarkets[] = {1, 2, 10, 5, 6, 7, 8, 9, 11, 16};
    std::map<std::string, symbol_info> table;
    for (uint8_t market : kMarkets) {
        std::vector<symbol_info> symbols;
        QuoApi::GetMarketSymbolInfoVector(symbols, market, 15);
        for (const symbol_info& s : symbols) {
            std::string name = QuoApi::GetSymbolName(s);
            if (!name.empty()) table[std::move(name)] = s;
        }
    }
    return table;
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
    std::vector<std::string> lines, unsupported;
    if (!ReadLines(owner, path, lines)) return;
    UniqueAppender accepted(symbols);
    for (const std::string& line : lines) {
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
        if (!known) unsupported.push_back(line);
    }
    ReportUnsupported(owner, "代码未全部导入! \n原因是本系统不支持以下品种:\n", unsupported);
}

void ImportTextFile(CWnd* owner, const std::string& path, std::vector<symbol_info>& symbols)
{
    const std::map<std::string, symbol_info> names = BuildNameTable();
    std::string text;
    if (!ReadWholeFile(owner, path, text)) return;
    // The file is UTF-8: converted once as a whole (line breaks are the same in both), not line
    // by line.
    std::vector<std::string> lines, unsupported;
    SplitLines(qen::text::wide_to_gbk(qen::text::utf8_to_wide(text)), lines);
    UniqueAppender accepted(symbols);
    for (std::string& name : lines) {
        const auto found = names.find(name);
        if (found != names.end())
            accepted.Add(found->second);
        else
            unsupported.push_back(std::move(name));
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
