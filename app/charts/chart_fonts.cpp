/*
 * Holds a fixed set of font descriptions and creates the GDI font for one when it is first
 * requested. The constructor only fills the LOGFONT records; Get maps the id to an index and
 * creates the font if its handle is still null. XGetFont goes through the single process-wide
 * table, which keeps ownership of the fonts, so callers must not delete them.
 */
#include "app/charts/chart_fonts.h"

#include <cwchar>

namespace {

struct FontSpec {
    const wchar_t* face;
    int height;
    int weight;
};

constexpr const wchar_t* kSong = L"宋体";
constexpr const wchar_t* kArial = L"Arial";
constexpr const wchar_t* kYahei = L"Microsoft Yahei";

constexpr FontSpec kFonts[XFontTable::kFontCount] = {
    {kSong, 12, FW_NORMAL},  {kSong, 12, FW_NORMAL},  {kSong, 12, FW_BOLD},   {kSong, 14, FW_NORMAL},  {kSong, 14, FW_BOLD},
    {kSong, 16, FW_NORMAL},  {kSong, 16, FW_BOLD},    {kSong, 18, FW_NORMAL}, {kSong, 18, FW_BOLD},    {kArial, 10, FW_NORMAL},
    {kArial, 12, FW_NORMAL}, {kArial, 12, FW_BOLD},   {kArial, 14, FW_NORMAL}, {kArial, 14, FW_BOLD},  {kArial, 16, FW_NORMAL},
    {kArial, 16, FW_BOLD},   {kYahei, 17, FW_NORMAL}, {kYahei, 17, FW_BOLD},  {kYahei, 19, FW_NORMAL}, {kYahei, 19, FW_BOLD},
    {kYahei, 21, FW_NORMAL}, {kYahei, 21, FW_BOLD},   {kYahei, 22, FW_NORMAL}, {kYahei, 22, FW_BOLD},  {kSong, 10, FW_NORMAL},
    {kSong, 10, FW_BOLD},
};
constexpr int kNarrowFont = 9;  // the only record with a width of its own

}  // namespace

XFontTable::XFontTable() {
    for (int id = 0; id < kFontCount; ++id) {
        LOGFONT& record = m_records[id];
        record.lfHeight = kFonts[id].height;
        // Width 0 lets the font mapper choose a width that suits the height.
        record.lfWidth = id == kNarrowFont ? 8 : 0;
        record.lfWeight = kFonts[id].weight;
        record.lfCharSet = DEFAULT_CHARSET;
        // Copies at most LF_FACESIZE - 1 characters; the records start zeroed, so the name stays
        // terminated.
        std::wcsncpy(record.lfFaceName, kFonts[id].face, LF_FACESIZE - 1);
    }
}

int XFontTable::Index(int id) {
    // The cast wraps before the range check: -1 becomes 65535 and so falls back to 0, while 65537
    // becomes 1.
    const auto unsigned_id = static_cast<uint16_t>(id);
    return unsigned_id < kFontCount ? unsigned_id : 0;
}

CFont* XFontTable::Get(int id) {
    const int index = Index(id);
    CFont& font = m_fonts[index];
    if (!font.GetSafeHandle()) font.CreateFontIndirect(&m_records[index]);
    return &font;
}

XFontTable& XGetFontTable() {
    // Never destroyed: windows drawing at exit may still ask for a font after static objects
    // of this module are gone.
    static XFontTable* const table = new XFontTable;
    return *table;
}

CFont* XGetFont(int id) { return XGetFontTable().Get(id); }
