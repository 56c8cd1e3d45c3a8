#include "app/shell/block_menus.h"

#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"

#include <algorithm>
#include <vector>

namespace {

bool block_id_in_range(int id) { return id >= 10001 && id <= 15000; }

// Appends with a column break before every n-th entry (counted from 1).
void append_in_columns(CMenu* menu, int position, int n, UINT flags, UINT_PTR id, const CString& text)
{
    if (position % n == 0) flags |= MF_MENUBARBREAK;
    menu->AppendMenu(flags, id, text);
}

}  // namespace

bool AppendBlockChildrenMenu(const block_info& block, CMenu* menu)
{
    if (!menu) return false;
    std::vector<block_info> children;
    if (BlockApi::GetBlockChildren(block, children) != 0) return false;
    if (const int own = GetBlockCmdId(block); block_id_in_range(own)) {
        menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(own), XStr::ASC2UNC(block.name));
        menu->AppendMenu(MF_SEPARATOR);
    }
    const int n = std::max(20, static_cast<int>(children.size()) / 10);
    int position = 0;
    for (const block_info& child : children) {
        const int id = GetBlockCmdId(child);
        if (!block_id_in_range(id)) continue;
        append_in_columns(menu, ++position, n, MF_STRING, static_cast<UINT_PTR>(id), XStr::ASC2UNC(child.name));
    }
    return true;
}

bool AppendCategoryBlockMenu(const std::string& category, CMenu* menu)
{
    if (!menu) return false;
    std::vector<block_info> blocks;
    BlockApi::GetBlockList(category, blocks, false);
    const int n = std::max(20, static_cast<int>(blocks.size()) / 10);
    int position = 0;
    for (const block_info& block : blocks) {
        if (BlockApi::GetBlockChildrenSize(block) < 1) {
            const int id = GetBlockCmdId(block);
            if (!block_id_in_range(id)) continue;
            append_in_columns(menu, ++position, n, MF_STRING, static_cast<UINT_PTR>(id), XStr::ASC2UNC(block.name));
            continue;
        }
        CMenu popup;
        popup.CreatePopupMenu();
        AppendBlockChildrenMenu(block, &popup);
        append_in_columns(menu, ++position, n, MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()),
                          XStr::ASC2UNC(block.name));
    }
    return true;
}

bool AppendBlockCategoriesMenu(CMenu* menu)
{
    if (!menu) return false;
    static const std::vector<std::string> hidden = {
        "\xD7\xD4\xD1\xA1\xB9\xC9", "\xD7\xD4\xD1\xA1\xB0\xE5\xBF\xE9", "\xC1\xD9\xCA\xB1\xD1\xA1\xB9\xC9",
        "\xD4\xC6\xD1\xA1\xB9\xC9", "\xD6\xC3\xB6\xA5\xC9\xCC\xC6\xB7", "BlockRankingTop"};  // 自选股 自选板块 临时选股 云选股 置顶商品
    std::vector<std::string> categories;
    BlockApi::GetCategoryList(categories);
    for (const std::string& category : categories) {
        if (std::find(hidden.begin(), hidden.end(), category) != hidden.end()) continue;
        CMenu popup;
        popup.CreatePopupMenu();
        AppendCategoryBlockMenu(category, &popup);
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), XStr::ASC2UNC(category));
    }
    return true;
}
