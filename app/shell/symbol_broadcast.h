// What a main frame offers the windows below the pages that follow one symbol on every screen
// (the signal monitor and its overview): the frame passes a symbol on to the other main frames,
// itself skipped. The page owner interface extends it, so any view's owner frame offers it.
#pragma once

#include "base/symbol_info.h"

class CSymbolBroadcast {
public:
    virtual ~CSymbolBroadcast() = default;
    virtual void BroadcastSymbol(const symbol_info& symbol, unsigned char flag) = 0;
    virtual void BroadcastForce(unsigned char value) = 0;
};
