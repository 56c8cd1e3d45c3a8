/*
 * Builds the block menus from the top down: a category menu holds block menus, and a block with
 * children holds a menu of those. Each level fills a temporary pop-up and hands its handle to the
 * menu above. Blocks and children become items only if their command id is in the page range, and
 * ColumnAppender breaks long lists into columns.
 */
#include "app/shell/block_menus.h"

#include "app/shell/block_child_texts.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace {

bool block_id_in_range(int id) { return id >= 10001 && id <= 15000; }

// Appends to a menu in columns of max(20, entries / 10): every n-th entry (counted from 1)
// starts a new column with a dividing line.
class ColumnAppender {
public:
    // With 350 entries a column break falls on every 35th, with 90 on every 20th. As the counter
    // starts full, the 20th entry itself opens the second column, which leaves 19 in the first.
    ColumnAppender(CMenu* menu, size_t entries)
        : m_menu(menu), m_column(std::max(20, static_cast<int>(entries) / 10)), m_left(m_column)
    {
    }

    void Append(UINT flags, UINT_PTR id, LPCTSTR text)
    {
        if (--m_left == 0) {
            flags |= MF_MENUBARBREAK;
            m_left = m_column;
        }
        m_menu->AppendMenu(flags, id, text);
    }

private:
    CMenu* m_menu;
    int m_column;
    int m_left;  // entries until the next column starts
};

}  // namespace

bool AppendBlockChildrenMenu(const block_info& block, CMenu* menu)
{
    if (!menu) return false;
    // A block may have hundreds of children: their names are read in place, their ids looked up
    // together and their texts converted together or kept from the last time.
    std::vector<std::int32_t> ids;
    std::shared_ptr<const qen::text::wide_texts> texts;
    // Ids and texts are made from the same span in one call, so that index i means the same child
    // in both lists.
    const auto read = [&](std::span<const std::string_view> names) {
        GetBlockChildrenCmdIds(block, names, ids);
        texts = ChildTexts().Of(block, names);
    };
    if (BlockApi::ReadBlockChildrenNames(block, read) != 0) return false;

    if (const int own = GetBlockCmdId(block); block_id_in_range(own)) {
        menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(own), XStr::ASC2UNC(block.name));
        menu->AppendMenu(MF_SEPARATOR);
    }
    // The column length comes from all children, but only those appended count towards a break;
    // the block's own item and the separator do not.
    ColumnAppender columns(menu, ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        if (block_id_in_range(ids[i])) columns.Append(MF_STRING, static_cast<UINT_PTR>(ids[i]), (*texts)[i]);
    return true;
}

bool AppendCategoryBlockMenu(const std::string& category, CMenu* menu)
{
    if (!menu) return false;
    std::vector<block_info> blocks;
    BlockApi::GetBlockList(category, blocks, false);
    ColumnAppender columns(menu, blocks.size());
    for (const block_info& block : blocks) {
        if (BlockApi::GetBlockChildrenSize(block) < 1) {
            const int id = GetBlockCmdId(block);
            // Skipped before Append, so that a block without a page does not use up a place in the
            // column.
            if (!block_id_in_range(id)) continue;
            columns.Append(MF_STRING, static_cast<UINT_PTR>(id), XStr::ASC2UNC(block.name));
            continue;
        }
        CMenu popup;
        popup.CreatePopupMenu();
        AppendBlockChildrenMenu(block, &popup);
        // Detach keeps the CMenu destructor from destroying the pop-up; once appended, it is
        // destroyed together with the menu that holds it.
        columns.Append(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), XStr::ASC2UNC(block.name));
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
        // Names are compared byte for byte, so the hidden ones must be in the same encoding as the
        // category list.
        if (std::find(hidden.begin(), hidden.end(), category) != hidden.end()) continue;
        CMenu popup;
        popup.CreatePopupMenu();
        AppendCategoryBlockMenu(category, &popup);
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), XStr::ASC2UNC(category));
    }
    return true;
}
