/*
 * Guards a lazily created book: the methods test the pointer first, pass their arguments on and
 * turn the book's bool into the return code. Where the book's method returns nothing, a 0 only
 * says that a book exists, not that anything was found.
 */
#include "app/backtest/sim_trade.h"

namespace {
int result(bool ok) { return ok ? 0 : 1; }
}  // namespace

XSimTrade::XSimTrade() = default;
XSimTrade::~XSimTrade() = default;

int XSimTrade::Init(uint8_t futures)
{
    // A repeated Init keeps the book object and empties it, so accounts, fills and quotes of an
    // earlier run are gone afterwards.
    if (!m_book) m_book = std::make_unique<XSimTradeBook>();
    m_futures = futures;
    m_book->Reset();
    return 0;
}

int XSimTrade::SetDate(const qen::xdate& date) { return m_book ? result(m_book->SetDate(date)) : 1; }

int XSimTrade::GetDate(qen::xdate& out) const
{
    out = m_book ? m_book->GetDate() : qen::xdate();
    return m_book ? 0 : 1;
}

int XSimTrade::Settle()
{
    if (!m_book) return 1;
    m_book->Settle();
    return 0;
}

int XSimTrade::GetQuote(uint8_t market, const std::string& code, SimQuote& out) const
{
    // A missing book and an unknown symbol both end as a null pointer and leave `out` untouched.
    // The caller gets a copy, because the pointer leads into a table that may move when it grows.
    const SimQuote* q = m_book ? m_book->FindQuote(market, code) : nullptr;
    if (!q) return 1;
    out = *q;
    return 0;
}

int XSimTrade::OpenAccount(SimAccount& account) { return m_book ? result(m_book->OpenAccount(account)) : 1; }

int XSimTrade::Transfer(int32_t id, uint8_t kind, double amount)
{
    return m_book ? result(m_book->Transfer(id, kind, amount)) : 1;
}

int XSimTrade::GetMaxQty(int32_t id, uint8_t, const std::string&, float price, uint32_t& qty) const
{
    return m_book ? result(m_book->GetMaxQty(id, price, qty)) : 1;
}

int XSimTrade::GetFund(int32_t id, SimFund& out, bool calculate) const
{
    // A 0 does not prove that the account exists: for an unknown id the book returns true and
    // leaves `out` as it was.
    return m_book ? result(m_book->GetFund(id, out, calculate)) : 1;
}

int XSimTrade::GetPositions(int32_t id, uint8_t market, const std::string& code, std::vector<SimPosition>& out,
                            bool calculate) const
{
    if (!m_book) return 1;
    // The matches are appended, so a caller who reuses a vector must clear it first.
    m_book->GetPositions(id, market, code, out, calculate);
    return 0;
}

int XSimTrade::GetFills(int32_t id, int32_t orderId, std::vector<SimFill>& out) const
{
    if (!m_book) return 1;
    m_book->GetFills(id, orderId, out);
    return 0;
}

int XSimTrade::GetHistoryFills(int32_t id, const qen::xdate&, const qen::xdate&, std::vector<SimFill>& out) const
{
    if (!m_book) return 1;
    // Gives the fills of settled days only; those of the running day come from GetFills until
    // Settle moves them.
    m_book->GetHistoryFills(id, out);
    return 0;
}

int XSimTrade::GetEquity(int32_t id, std::vector<SimEquity>& out) const
{
    if (!m_book) return 1;
    m_book->GetEquity(id, out);
    return 0;
}

int XSimTrade::UpdateQuote(const SimQuote& quote)
{
    if (!m_book) return 1;
    m_book->UpdateQuote(quote);
    return 0;
}

int XSimTrade::PlaceOrder(int32_t id, uint8_t market, const std::string& code, uint8_t type, uint8_t reason,
                          float price, uint32_t qty, int32_t& orderId)
{
    return m_book ? result(m_book->PlaceOrder(id, market, code, type, reason, price, qty, orderId)) : 1;
}
