// The user's marks on symbols ("SymbolMark.xml", user folder only): a short text, a note and a
// colour per symbol, the marks used last (newest first), and the fixed list of mark symbols the
// lists offer. Texts are code page 936. Nothing is saved automatically.
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SymbolMarkItem {
    std::string Mark;  // empty: no mark
    std::string Note;
    uint8_t Market = 0;
    std::string Code;
    int32_t Color = -1;  // COLORREF; -1 none

    friend bool operator==(const SymbolMarkItem&, const SymbolMarkItem&) = default;
};

class CSymbolMarkConfig {
public:
    static constexpr size_t kMaxLastMarks = 10;

    // Rebuilds the mark symbols and reads the user file; false when it is missing, malformed,
    // empty or lacks "SymbolMark" or "LastMark" (marks read before stay).
    bool Load();
    bool FindMark(const symbol_info& symbol, SymbolMarkItem& item) const;
    // An empty mark text removes the symbol's mark. With `remember`, the mark enters the recent
    // marks: an entry of the same text takes the note and colour in place, a new text goes
    // first and the list keeps 10.
    void SetMark(const SymbolMarkItem& item, bool remember);
    void GetLastMarks(std::vector<SymbolMarkItem>& marks) const { marks = m_lastMarks; }
    void GetMarkItems(std::vector<SymbolMarkItem>& marks) const { marks = m_markItems; }
    // False when the write fails (the old file kept), and for a file that could not be read at
    // Load: it is never written over in that run.
    bool Save() const;
    // What went wrong reading the file (empty when nothing did), emptied by the call. A file
    // that is not XML is moved aside to "SymbolMark.xml.bad".
    std::string TakeLoadProblem();

private:
    // A file that exists but did not load: moved aside when malformed, else kept and not written.
    void NoteUnreadFile(const std::string& path, bool malformed);

    std::map<symbol_info, SymbolMarkItem> m_marks;
    std::vector<SymbolMarkItem> m_lastMarks;
    std::vector<SymbolMarkItem> m_markItems;
    bool m_keepFile = false;
    std::string m_loadProblem;
};
