/*
 * Makes the block trees and the texts served beside the market data. A tree comes from the full
 * market's universe when the options have one, else from stock codes dealt over a fixed table of
 * categories. The block file is written from the same tree that the block rankings read, so both
 * show the same members. Names are held in GBK and turned into UTF-8 only on the way into XML,
 * while the notifications keep their GBK bytes.
 */
#include "tools/quote-server/reference_data.h"

#include <filesystem>
#include <map>
#include <fstream>

#include "base/common/xstr.h"
#include "base/replace_file.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/server_module.h"
#include "tools/quote-server/universe/security_universe.h"

namespace quote_server {

namespace {

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// Converted before escaping: in UTF-8 no byte of a multi-byte character equals one of the escaped
// signs, so going byte by byte cannot split a character.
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

std::string member(const symbol_info& symbol)
{
    return "<M S=\"" + std::to_string(symbol.market) + "\" C=\"" + xml_text(symbol.code) + "\"/>";
}

// Names are UTF-8 here and become GBK when the block is dealt. deal_category goes two levels deep,
// so children given to a child would not be read.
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
    // Order matters: members are dealt by a block's position and by the number of blocks beside
    // it, so adding or moving an entry changes the members of its neighbours.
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
        // With 7 codes and 3 blocks, the first block takes codes 0, 3 and 6, the second 1 and 4,
        // the third 2 and 5. Each code thus falls into one level-1 block of the category.
        for (size_t i = b; i < codes.size(); i += spec.blocks.size())
            dealt.members.push_back({block_member_market, codes[i]});
        for (size_t c = 0; c < block.children.size(); ++c) {
            const block_spec& child = block.children[c];
            generated_block dealt_child{gbk(child.name), child.index ? child.index : "", {}, {}};
            // Two children split the parent's members into places 0, 2, 4 and 1, 3, 5; an only
            // child takes them all. The parent keeps its whole list as well.
            for (size_t i = c; i < dealt.members.size(); i += block.children.size())
                dealt_child.members.push_back(dealt.members[i]);
            dealt.children.push_back(std::move(dealt_child));
        }
        category.blocks.push_back(std::move(dealt));
    }
    return category;
}

// A block without an index code gets no S and C attributes. Children are nested after the members,
// inside the parent's element.
std::string block_xml(const char* element, const generated_block& block)
{
    std::string xml = std::string("<") + element + " N=\"" + xml_text(block.name) + "\"";
    if (!block.index.empty())
        xml += " S=\"" + std::to_string(block_index_market) + "\" C=\"" + block.index + "\"";
    xml += ">";
    for (const auto& symbol : block.members)
        xml += member(symbol);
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

std::string system_blocks(const std::vector<generated_category>& tree)
{
    std::string xml = document_head;
    for (const auto& category : tree)
        xml += category_xml(category);
    return xml + document_tail;
}

// The full market's categories in the order the universe lists its blocks; a level-2 block
// goes under its parent.
std::vector<generated_category> universe_block_tree(const security_universe& universe)
{
    std::vector<generated_category> tree;
    // Positions and not pointers, since the vectors move their elements as they grow.
    std::map<uint16_t, std::pair<size_t, size_t>> placed;  // block id -> category, block
    for (const auto& block : universe.blocks) {
        generated_block made{block.name, block.index_code, block.members, {}};
        if (block.parent != 0) {
            // A parent must be listed before its children, as at() throws for an id not yet
            // placed. Level-2 blocks are not entered in the map, so they cannot be parents
            // themselves.
            const auto [c, b] = placed.at(block.parent);
            tree[c].blocks[b].children.push_back(std::move(made));
            continue;
        }
        // Only the latest category is compared, so the blocks of one category have to stand
        // together in the universe; a name that came back later would open a second category.
        if (tree.empty() || tree.back().name != block.category)
            tree.push_back({block.category, {}});
        tree.back().blocks.push_back(std::move(made));
        // The third block of the second category is kept as {1, 2}.
        placed[block.id] = {tree.size() - 1, tree.back().blocks.size() - 1};
    }
    return tree;
}

std::string private_blocks(const std::vector<std::string>& codes)
{
    // The first five codes, or all of them when there are fewer. A category with a single block
    // then takes the whole list.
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

}  // namespace

// The table order is kept because dealing goes by position: another order would put the stocks
// into other blocks.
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

// Dealing no codes still yields every block, only without members, and the codes are all that is
// needed here. They come from the fixed table, whatever universe is served.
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

// Built anew and returned by value on each call, so a caller that keeps pointers to blocks must
// keep the tree alive with them.
std::vector<generated_category> served_block_tree(const data_options& options)
{
    if (const auto universe = universe_of(options))
        return universe_block_tree(*universe);
    return system_block_tree(stock_codes(server_installation(options)));
}

std::string system_block_file(const data_options& options) { return system_blocks(served_block_tree(options)); }

std::vector<std::string> notification_texts(uint64_t seed, const qen::xdate& today, int count)
{
    std::vector<std::string> texts;
    // One draw is made for each day, in order, so the same seed, day and count give the same texts
    // again.
    seeded_random random(seed, "notify");
    for (const qen::xdate& day : trading_days_before(today, count)) {
        const std::string title = gbk("市场公告") + " " + day.tostr();
        const std::string content = gbk("今日行情数据已更新") + " #" + std::to_string(random.below(1000));
        // The size is read before the text is added, so "show" runs 0, 1, 2 and then 0 again.
        texts.push_back("{\"type\":\"" + json_text(gbk("公告")) + "\",\"keyword\":\"market\",\"writer\":\"" +
                        json_text(gbk("行情服务")) + "\",\"source\":\"loopback\",\"show\":" +
                        std::to_string(texts.size() % 3) + ",\"duration\":10,\"encry\":0,\"date\":\"" +
                        std::to_string(day.get_date()) + "\",\"time\":\"090000\",\"notify\":{\"title\":\"" +
                        json_text(title) + "\",\"content\":\"" + json_text(content) + "\",\"url\":\"\"}}");
    }
    return texts;
}

bool write_reference_data(const std::string& root, server_module& module, const quote_fixture::installation& inst,
                          const data_options& options, const qen::xdate& today)
{
    const uint64_t seed = options.seed;
    const std::vector<std::string> codes = stock_codes(inst);
    std::string notifications;
    // One notification to a line.
    for (const auto& text : notification_texts(seed, today, 12))
        notifications += text + "\n";
    std::error_code ec;
    std::filesystem::create_directories(server_files::user_files(root), ec);
    // The single & makes all three writes run even when an earlier one fails; the result is true
    // only if each succeeded. The error code of the directory creation is not part of it.
    return qen::replace_file(server_files::blocks(root), system_block_file(options)) &
           qen::replace_file(server_files::private_blocks(root), private_blocks(codes)) &
           qen::replace_file(server_files::notifications(root), notifications);
}

}  // namespace quote_server
