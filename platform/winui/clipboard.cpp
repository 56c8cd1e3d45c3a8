// Memory blocks for the clipboard, and the clipboard's text over Qt's clipboard. A block given
// to the clipboard belongs to it; a block read from it lives until the clipboard is closed.
#include "platform/winui/system.h"
#include "platform/winui/window_impl.h"

#include "base/common/text_codec.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using namespace qen::winui;

namespace {
// Implements movable memory blocks as heap objects behind HGLOBAL handles, and carries
// zero-terminated text between such blocks and Qt's clipboard. One shared state holds the open
// flag and two lists of owned blocks. Reading, setting and emptying need OpenClipboard first;
// asking whether a format is available does not. Setting decodes the block into Qt's text at once,
// while reading builds a fresh block from whatever text Qt holds then.
struct Block {
    std::vector<char> bytes;
};

struct ClipboardState {
    bool open = false;
    std::vector<HGLOBAL> handed_out;  // blocks read while open
    std::vector<HGLOBAL> given;       // blocks the program gave, until the clipboard is emptied
    ~ClipboardState() {
        for (HGLOBAL h : handed_out) GlobalFree(h);
        for (HGLOBAL h : given) GlobalFree(h);
    }
};
// Built on first use; its destructor frees the blocks still listed when the program ends.
ClipboardState& clipboard_state() {
    static ClipboardState s;
    return s;
}

void free_all(std::vector<HGLOBAL>& blocks) {
    for (HGLOBAL h : blocks) GlobalFree(h);
    blocks.clear();
}

HGLOBAL block_with(const void* data, size_t bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (h) std::memcpy(GlobalLock(h), data, bytes), GlobalUnlock(h);
    return h;
}

// The text of a block of the given format, up to its terminating zero (or its end).
std::wstring text_of_block(UINT format, HGLOBAL mem) {
    const auto* data = static_cast<const char*>(GlobalLock(mem));
    const size_t size = GlobalSize(mem);
    std::wstring text;
    if (format == CF_UNICODETEXT) {
        // Counts whole characters, so odd bytes at the end are dropped: with a 4-byte wchar_t, 10
        // bytes give 2 characters.
        const size_t count = size / sizeof(wchar_t);
        const auto* w = reinterpret_cast<const wchar_t*>(data);
        size_t n = 0;
        while (n < count && w[n]) ++n;
        text.assign(w, n);
    } else {
        const size_t n = strnlen(data, size);
        text = qen::text::gbk_to_wide(std::string_view(data, n));
    }
    GlobalUnlock(mem);
    return text;
}
}  // namespace

// ---- memory blocks ----
HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    auto* b = new Block;
    b->bytes.assign(bytes, 0);  // always zeroed: GMEM_ZEROINIT or not
    (void)flags;
    return reinterpret_cast<HGLOBAL>(b);
}

LPVOID GlobalLock(HGLOBAL mem) {
    auto* b = reinterpret_cast<Block*>(mem);
    // No lock count is kept. The pointer stays good until GlobalFree, because nothing resizes the
    // bytes after GlobalAlloc.
    return b ? b->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL mem) { return mem ? TRUE : FALSE; }

size_t GlobalSize(HGLOBAL mem) {
    auto* b = reinterpret_cast<Block*>(mem);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    delete reinterpret_cast<Block*>(mem);
    return nullptr;
}

// ---- the clipboard ----
BOOL OpenClipboard(HWND) {
    // There is one open flag for the whole program, so a second open fails until CloseClipboard,
    // whichever window asks.
    if (clipboard_state().open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clipboard_state().open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!clipboard_state().open) return FALSE;
    // Pointers locked from GetClipboardData's blocks end here; a caller copies the text before
    // closing.
    free_all(clipboard_state().handed_out);
    clipboard_state().open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!clipboard_state().open) return FALSE;
    free_all(clipboard_state().given);
    QApplication::clipboard()->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
    if (!clipboard_state().open || !mem || (format != CF_UNICODETEXT && format != CF_TEXT)) return nullptr;
    QApplication::clipboard()->setText(to_qstring(text_of_block(format, mem)));
    // Ownership passes only on this path. After a null return the block is still the caller's to
    // free.
    clipboard_state().given.push_back(mem);
    return mem;
}

HANDLE GetClipboardData(UINT format) {
    if (!clipboard_state().open || (format != CF_UNICODETEXT && format != CF_TEXT)) return nullptr;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return nullptr;
    const std::wstring text = from_qstring(data->text());
    HGLOBAL h = nullptr;
    if (format == CF_UNICODETEXT) {
        // The extra character is the terminating zero: "ab" takes 3 characters, or 12 bytes with a
        // 4-byte wchar_t.
        h = block_with(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    } else {
        const std::string gbk = qen::text::wide_to_gbk(text);
        h = block_with(gbk.c_str(), gbk.size() + 1);
    }
    // Listed so that CloseClipboard frees it; the caller must not.
    clipboard_state().handed_out.push_back(h);
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_UNICODETEXT && format != CF_TEXT) return FALSE;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText() ? TRUE : FALSE;
}
