// The texts a pane or a view drew at its last paint, what and where, kept so that the program's
// inspection socket can tell a test driving the program from another process what the user reads
// there: whether a text is whole (its own width against the room it was given) and where it lies.
#pragma once

#include "platform/winui/probe.h"
#include "platform/winui/dc.h"

#include <string>
#include <vector>

class CWnd;
class XWindow;

class XDrawnTexts {
public:
    struct Text {
        CString text;
        CRect rect;     // the rectangle it was drawn in, in the drawer's coordinates
        int width = 0;  // the text's own width in the font it was drawn with
        int height = 0;
    };

    void Clear() { m_texts.clear(); }
    // Draws the text as DrawText does and keeps it; DrawText's answer.
    int Draw(CDC* dc, const CString& text, const CRect& rect, UINT format);
    // Keeps a text drawn elsewhere in `rect` with the DC's font.
    void Measure(CDC* dc, const CString& text, const CRect& rect);
    const std::vector<Text>& Get() const { return m_texts; }

    // Appends a line per text: "text", `where`, the text, its rectangle on the screen
    // ("x y w h", the drawer's coordinates moved by `screenOrigin`) and its own width.
    void AppendTo(POINT screenOrigin, const std::wstring& where, qen::winui::ProbeLines& lines) const;

private:
    std::vector<Text> m_texts;
};

// The inspection socket's question for what a view drew (probe.h): the lines to append the answer
// to, or null for any other message.
qen::winui::ProbeLines* DrawnItemsQuestion(UINT message, WPARAM wp, LPARAM lp);
// Where a view's client origin, or a pane's own origin in the view, lies on the screen.
POINT ScreenOrigin(const CWnd& view);
POINT ScreenOrigin(const CWnd& view, const XWindow& pane);
