/*
 * Cuts a page into lines and titled sections in a single pass. Lines are stored as offsets into
 * the kept text, so they hold only until the next Split, and GetLine hands out views into that
 * same text.
 */
#include "app/lists/info/f10_text.h"

namespace {

constexpr wchar_t kStar = L'☆';
constexpr size_t kMinTitle = 2, kMaxTitle = 6;

}  // namespace

void F10Text::Split(std::wstring page)
{
    text = std::move(page);
    lines.clear();
    sections.clear();
    // One pass over the text: the lines are not counted first (the vector's growth costs less
    // than a second scan of a megabyte page).
    const auto add = [this](size_t start, int count) {
        lines.push_back({start, count});
        if (start >= text.size() || text[start] != kStar) return;
        const size_t close = text.find(kStar, start + 1);
        const size_t end = count < 0 ? text.size() : start + static_cast<size_t>(count);
        if (close == std::wstring::npos || close >= end) return;
        const size_t length = close - start - 1;
        // The closing star must lie in the same line. "☆ABCD☆" has its second star 5 places after
        // the first, so the length is 4 and a section opens; lengths 1 and 7 open none.
        if (length >= kMinTitle && length <= kMaxTitle)
            sections.push_back({text.substr(start + 1, length), static_cast<int>(lines.size() - 1), RECT{}});
    };
    size_t start = 0;
    for (size_t feed = text.find(L'\n'); feed != std::wstring::npos; feed = text.find(L'\n', start)) {
        if (feed > start) add(start, static_cast<int>(feed - start));
        start = feed + 1;
    }
    // The rest is added even when empty, so a split text has at least one line. "a\n\nb" gives {0,
    // 1} and {3, -1}.
    add(start, -1);
}

bool F10Text::GetLine(int index, std::wstring_view& line) const
{
    if (index < 0 || index >= static_cast<int>(lines.size())) return false;
    const F10Line& l = lines[static_cast<size_t>(index)];
    const std::wstring_view all(text);
    line = l.count < 1 ? all.substr(l.start) : all.substr(l.start, static_cast<size_t>(l.count));
    return true;
}
