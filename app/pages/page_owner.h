// What the pages and their views ask of the main frame that owns them. The frame lies above this
// library: it implements the interface, and views and the page frame reach it only through it
// (a view's owner frame is a window that is also a CPageOwner).
#pragma once

#include "app/shell/symbol_broadcast.h"
#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <string>

class CPageFrame;
class CWnd;

class CPageOwner : public CSymbolBroadcast {
public:
    virtual ~CPageOwner() = default;
    virtual bool IsMainScreen() const = 0;
    // 0 the main screen, n sub-screen n: the window key of the per-screen symbol lists.
    virtual int GetScreenIndex() const = 0;
    // Null before the frame has made it.
    virtual CPageFrame* GetPageFrame() const = 0;
    // Shows the current page's name in the frame's caption.
    virtual void UpdatePageCaption() = 0;

    // In-process messages to the other main frames (the owner itself skipped), for views that
    // follow one symbol on every screen (the symbol and Force from CSymbolBroadcast).
    virtual void BroadcastBlock(const block_info& block) = 0;
    // To every main frame, the owner included.
    virtual void BroadcastShowStudy(const symbol_info& symbol, unsigned short period, const std::string& formula) = 0;
};

// The owner interface of a view's owner frame window; null when it has none.
CPageOwner* PageOwnerOf(CWnd* frame);
