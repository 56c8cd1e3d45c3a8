#include "tools/quote-server/reference_data.h"

#include <filesystem>
#include <fstream>

#include "base/common/xstr.h"
#include "base/replace_file.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_F10file.h"
#include "tools/quote-server/company_pages.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

std::string xml_text(const std::string& gbk_text)
{
    std::string out;
    for (const char c : XStr::GBK2UTF8(gbk_text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string member(uint8_t market, const std::string& code)
{
    return "<M S=\"" + std::to_string(market) + "\" C=\"" + xml_text(code) + "\"/>";
}

struct block_spec {
    const char* name;
    const char* index;  // code in the block index market, or null
    std::vector<block_spec> children;
};

struct category_spec {
    const char* name;
    std::vector<block_spec> blocks;
};

const std::vector<category_spec>& system_category_specs()
{
    static const std::vector<category_spec> specs = {
        {"QEN行业", {{"银行", "880001", {}}, {"地产", "880002", {}}, {"科技", "880003", {}}}},
        {"申万行业",
         {{"金融", "880101", {{"银行Ⅱ", "880111", {}}, {"证券Ⅱ", "880112", {}}}},
          {"制造", "880102", {{"机械Ⅱ", "880121", {}}}}}},
        {"地区", {{"深圳", "880201", {}}, {"上海", "880202", {}}}},
        {"概念", {{"新能源", "880301", {}}, {"人工智能", "880302", {}}}},
    };
    return specs;
}

// Members are dealt out over the level-1 blocks of a category; a child takes every other
// member of its parent.
generated_category deal_category(const category_spec& spec, const std::vector<std::string>& codes)
{
    generated_category category{gbk(spec.name), {}};
    for (size_t b = 0; b < spec.blocks.size(); ++b) {
        const block_spec& block = spec.blocks[b];
        generated_block dealt{gbk(block.name), block.index ? block.index : "", {}, {}};
        for (size_t i = b; i < codes.size(); i += spec.blocks.size())
            dealt.members.push_back(codes[i]);
        for (size_t c = 0; c < block.children.size(); ++c) {
            const block_spec& child = block.children[c];
            generated_block dealt_child{gbk(child.name), child.index ? child.index : "", {}, {}};
            for (size_t i = c; i < dealt.members.size(); i += block.children.size())
                dealt_child.members.push_back(dealt.members[i]);
            dealt.children.push_back(std::move(dealt_child));
        }
        category.blocks.push_back(std::move(dealt));
    }
    return category;
}

std::string block_xml(const char* element, const generated_block& block)
{
    std::string xml = std::string("<") + element + " N=\"" + xml_text(block.name) + "\"";
    if (!block.index.empty())
        xml += " S=\"" + std::to_string(block_index_market) + "\" C=\"" + block.index + "\"";
    xml += ">";
    for (const auto& code : block.members)
        xml += member(block_member_market, code);
    for (const auto& child : block.children)
        xml += "\n      " + block_xml("BLK2", child);
    return xml + "</" + element + ">";
}

std::string category_xml(const generated_category& category)
{
    std::string xml = "  <CATEGORY N=\"" + xml_text(category.name) + "\">\n";
    for (const auto& block : category.blocks)
        xml += "    " + block_xml("BLK", block) + "\n";
    return xml + "  </CATEGORY>\n";
}

const char* const document_head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config_V1>\n";
const char* const document_tail = "</Config_V1>\n";

std::string system_blocks(const std::vector<std::string>& codes)
{
    std::string xml = document_head;
    for (const auto& category : system_block_tree(codes))
        xml += category_xml(category);
    return xml + document_tail;
}

std::string private_blocks(const std::vector<std::string>& codes)
{
    std::vector<std::string> watched(codes.begin(), codes.begin() + std::min<size_t>(codes.size(), 5));
    std::string xml = document_head;
    xml += category_xml(deal_category({"自选股", {{"自选股", nullptr, {}}}}, watched));
    xml += category_xml(deal_category({"自选板块", {{"我的板块", nullptr, {}}}}, watched));
    // The house picks: the terminal takes their members from the web server's lists, so they
    // are listed here empty.
    xml += category_xml(deal_category({"QEN实战", {{"daze", nullptr, {}}, {"行业龙头", nullptr, {}}}}, {}));
    return xml + document_tail;
}

// Quotes and backslashes escaped byte by byte, which a GBK trail byte may be.
std::string json_text(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

bool write_company_pages(server_module& module, const std::vector<std::string>& codes, uint64_t seed)
{
    bool ok = true;
    for (const auto& code : codes) {
        const auto symbol = module.find_symbol(symbol_info{1, code});
        if (!symbol)
            continue;
        seeded_random random(seed, "F10" + code);
        for (uint8_t page = 1; page <= 3; ++page) {
            const auto file = symbol->get_F10file(page);
            if (!file)
                continue;
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(file->get_path()).parent_path(), ec);
            // A plain write: the tree's stamp, written last, vouches for the whole tree, and a
            // flush to disk of every page would hold a large market's start for minutes.
            const std::string text = company_page_text(code, page, random);
            std::ofstream out(file->get_path(), std::ios::binary | std::ios::trunc);
            ok = static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size()))) && ok;
        }
    }
    return ok;
}

}  // namespace

std::vector<std::string> stock_codes(const quote_fixture::installation& inst)
{
    std::vector<std::string> codes;
    for (const auto& market : inst.markets)
        if (market.id == 0x01)
            for (const auto& s : market.symbols)
                if (s.secid == 0x0102)
                    codes.push_back(s.code);
    return codes;
}

std::vector<std::string> system_block_categories()
{
    std::vector<std::string> names;
    for (const auto& spec : system_category_specs())
        names.push_back(gbk(spec.name));
    return names;
}

std::vector<generated_category> system_block_tree(const std::vector<std::string>& codes)
{
    std::vector<generated_category> tree;
    for (const auto& spec : system_category_specs())
        tree.push_back(deal_category(spec, codes));
    return tree;
}

std::vector<std::string> block_index_codes()
{
    std::vector<std::string> codes;
    for (const auto& category : system_block_tree({}))
        for (const auto& block : category.blocks) {
            codes.push_back(block.index);
            for (const auto& child : block.children)
                codes.push_back(child.index);
        }
    return codes;
}

std::vector<std::string> notification_texts(uint64_t seed, const qen::xdate& today, int count)
{
    std::vector<std::string> texts;
    seeded_random random(seed, "notify");
    for (const qen::xdate& day : trading_days_before(today, count)) {
        const std::string title = gbk("市场公告") + " " + day.tostr();
        const std::string content = gbk("今日行情数据已更新") + " #" + std::to_string(random.below(1000));
        texts.push_back("{\"type\":\"" + json_text(gbk("公告")) + "\",\"keyword\":\"market\",\"writer\":\"" +
                        json_text(gbk("行情服务")) + "\",\"source\":\"loopback\",\"show\":" +
                        std::to_string(texts.size() % 3) + ",\"duration\":10,\"encry\":0,\"date\":\"" +
                        std::to_string(day.get_date()) + "\",\"time\":\"090000\",\"notify\":{\"title\":\"" +
                        json_text(title) + "\",\"content\":\"" + json_text(content) + "\",\"url\":\"\"}}");
    }
    return texts;
}

bool write_reference_data(const std::string& root, server_module& module, const quote_fixture::installation& inst,
                          uint64_t seed, const qen::xdate& today)
{
    const std::vector<std::string> codes = stock_codes(inst);
    std::string notifications;
    for (const auto& text : notification_texts(seed, today, 12))
        notifications += text + "\n";
    std::error_code ec;
    std::filesystem::create_directories(server_files::user_files(root), ec);
    return qen::replace_file(server_files::blocks(root), system_blocks(codes)) &
           qen::replace_file(server_files::private_blocks(root), private_blocks(codes)) &
           qen::replace_file(server_files::notifications(root), notifications) &
           write_company_pages(module, codes, seed);
}

}  // namespace quote_server
