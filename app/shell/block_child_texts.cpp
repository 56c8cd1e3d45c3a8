/*
 * Keeps each block's names with their converted texts and reuses the longest unchanged run from
 * the front. One lock covers the comparison, the conversion and the update, while callers hold the
 * finished list through a shared pointer.
 */
#include "app/shell/block_child_texts.h"

#include "app/shell/short_text.h"

#include <algorithm>

std::size_t BlockChildTexts::Kept::SamePrefix(std::span<const std::string_view> asked) const
{
    const std::size_t n = std::min(asked.size(), ends.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; start = ends[i++])
        if (!qen::short_text::same(std::string_view(names).substr(start, ends[i] - start), asked[i])) return i;
    return n;
}

std::shared_ptr<const qen::text::wide_texts> BlockChildTexts::Of(const block_info& block,
                                                                 std::span<const std::string_view> names)
{
    std::lock_guard hold(m_lock);
    // A block already kept never causes the clearing, even when the table is full.
    if (m_kept.size() >= kMaxBlocks && !m_kept.contains(block)) m_kept.clear();
    Kept& kept = m_kept[block];
    const std::size_t same = kept.SamePrefix(names);
    // Both counts must match, or a list that lost its last names would get too many texts.
    if (kept.texts && same == names.size() && same == kept.ends.size()) return kept.texts;

    // The kept texts may be in use: the new ones are a new list.
    auto converted = qen::text::gbk_to_wide_each(names.subspan(same));
    std::shared_ptr<qen::text::wide_texts> texts;
    if (same == 0) {
        texts = std::make_shared<qen::text::wide_texts>(std::move(converted));
    } else {
        texts = std::make_shared<qen::text::wide_texts>();
        texts->append(*kept.texts, 0, same);
        texts->append(converted, 0, converted.size());
    }
    // With ends 2, 5, 9 and two names unchanged, the string is cut to 5 bytes before the new names
    // are added.
    kept.names.resize(same == 0 ? 0 : kept.ends[same - 1]);
    kept.ends.resize(same);
    for (std::string_view name : names.subspan(same)) {
        kept.names.append(name);
        kept.ends.push_back(kept.names.size());
    }
    kept.texts = texts;
    return texts;
}

BlockChildTexts& ChildTexts()
{
    static BlockChildTexts texts;
    return texts;
}
