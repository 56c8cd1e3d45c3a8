/*
 * Keeps the single QuoteListSeams object, created on the first call.
 */
#include "app/lists/quote/quote_list_seams.h"

QuoteListSeams& GetQuoteListSeams()
{
    static QuoteListSeams seams;
    return seams;
}
