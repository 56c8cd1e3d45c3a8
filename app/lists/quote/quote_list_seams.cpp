#include "app/lists/quote/quote_list_seams.h"

QuoteListSeams& GetQuoteListSeams()
{
    static QuoteListSeams seams;
    return seams;
}

bool IsComboBlock(const block_info& block)
{
    const auto& ask = GetQuoteListSeams().isComboBlock;
    return ask && ask(block);
}

bool ReadComboHistory(const symbol_info& symbol, qen::rs::recordset& bars)
{
    const auto& read = GetQuoteListSeams().readComboHistory;
    return read && read(symbol, bars);
}
