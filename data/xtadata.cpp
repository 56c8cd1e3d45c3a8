// The K-line object itself: construction, sizes, buffer accessors and copies.
#include "data/xtadata.h"

#include <algorithm>

#include "data/ta_period.h"

namespace {

// Goes by the bar count, not the column's length: after Clear() the columns still hold old
// entries, yet the accessors return null.
template <class T>
const T* first_of(const qen::block<T>& column, int size)
{
    return size > 0 ? column.data() : nullptr;
}

// The column at n entries with [from, n) zero: only what was not just made zero-filled is cleared.
template <class T>
void grow_zeroed(qen::block<T>& column, size_t from, size_t n)
{
    // Beyond the capacity the column's own entries are copied and the rest come zero.
    const size_t dirty = n <= column.capacity() ? n : std::min(column.size(), n);
    // The dirty range is worked out before this call because resizing changes size and capacity.
    // With size 10, capacity 16 and from 8, growing to 12 clears 8 to 11, while growing to 20
    // clears only 8 and 9.
    column.resize(n);
    if (dirty > from)
        std::fill(column.data() + from, column.data() + dirty, T{});
}

}  // namespace

// Growing to the initial capacity and going back to 0 starts the object empty, with room meant for
// the first bars.
XTAData::XTAData()
{
    Resize(initial_capacity);
    Resize(0);
}

XTAData::~XTAData() = default;

int XTAData::XDataType() const { return 0; }

// Asks the virtual XDataType, so a subclass decides the answer by overriding that method.
bool XTAData::IsLongAgoHistory() { return XDataType() == 1; }

bool XTAData::Initialize() { return true; }

// Sets the count to 0 without touching the columns, and replaces the three record sets with empty
// ones. Symbol, period, dividend and Allvo data stay.
void XTAData::Clear()
{
    m_dExtra1 = 0;
    m_dExtra2 = 0;
    m_dPreClose = 0;
    m_nSize = 0;
    m_rsHistory = qen::rs::recordset();
    m_rsMemory = qen::rs::recordset();
    m_rsTmk = qen::rs::recordset();
}

// Keeps the times and all eleven columns at one length, which the index-based methods rely on.
// Added column entries are not promised to be zero; use GrowZeroed or ZeroBars when that matters.
void XTAData::Resize(int n)
{
    n = std::max(n, 0);
    const auto size = static_cast<size_t>(n);
    m_nSize = n;
    m_vDatetime.resize(size);
    for (qen::block<double>* column : {&m_bufOpen, &m_bufHigh, &m_bufLow, &m_bufClose, &m_bufVolume, &m_bufAmount,
                                       &m_bufOpenInterest, &m_bufSettlePrice})
        column->resize(size);
    for (qen::block<unsigned int>* column : {&m_bufUpCount, &m_bufDnCount, &m_bufEqCount})
        column->resize(size);
}

void XTAData::GrowZeroed(int n)
{
    // The old count is read before m_nSize is overwritten, since it marks where the new bars
    // begin.
    const auto from = static_cast<size_t>(std::max(m_nSize, 0));
    // A smaller n never drops bars: with 10 held, asking for 5 keeps 10.
    n = std::max(n, m_nSize);
    const auto size = static_cast<size_t>(n);
    m_nSize = n;
    // Times are not cleared like the columns. After Clear() old ones may still stand here, so the
    // caller must write the time of each new bar.
    m_vDatetime.resize(size);
    for (qen::block<double>* column : {&m_bufOpen, &m_bufHigh, &m_bufLow, &m_bufClose, &m_bufVolume, &m_bufAmount,
                                       &m_bufOpenInterest, &m_bufSettlePrice})
        grow_zeroed(*column, from, size);
    for (qen::block<unsigned int>* column : {&m_bufUpCount, &m_bufDnCount, &m_bufEqCount})
        grow_zeroed(*column, from, size);
}

// Clears the half-open range [from, to), cut to the held bars: with 10 bars, 8 to 15 clears 8 and
// 9. Times are left as they are.
void XTAData::ZeroBars(int from, int to)
{
    to = std::min(to, m_nSize);
    from = std::max(from, 0);
    if (from >= to)
        return;
    for (qen::block<double>* column : {&m_bufOpen, &m_bufHigh, &m_bufLow, &m_bufClose, &m_bufVolume, &m_bufAmount,
                                       &m_bufOpenInterest, &m_bufSettlePrice})
        std::fill(column->data() + from, column->data() + to, 0.0);
    for (qen::block<unsigned int>* column : {&m_bufUpCount, &m_bufDnCount, &m_bufEqCount})
        std::fill(column->data() + from, column->data() + to, 0u);
}

const qen::xdatetime* XTAData::GetDateTimeBuffer() const { return m_nSize >= 1 ? m_vDatetime.data() : nullptr; }
const double* XTAData::GetOpenBuffer() const { return first_of(m_bufOpen, m_nSize); }
const double* XTAData::GetHighBuffer() const { return first_of(m_bufHigh, m_nSize); }
const double* XTAData::GetLowBuffer() const { return first_of(m_bufLow, m_nSize); }
const double* XTAData::GetCloseBuffer() const { return first_of(m_bufClose, m_nSize); }
const double* XTAData::GetVolumeBuffer() const { return first_of(m_bufVolume, m_nSize); }
const double* XTAData::GetAmountBuffer() const { return first_of(m_bufAmount, m_nSize); }
const double* XTAData::GetOpenInterestBuffer() const { return first_of(m_bufOpenInterest, m_nSize); }
const double* XTAData::GetSettlePriceBuffer() const { return first_of(m_bufSettlePrice, m_nSize); }
const unsigned int* XTAData::GetUpCountBuffer() const { return first_of(m_bufUpCount, m_nSize); }
const unsigned int* XTAData::GetDnCountBuffer() const { return first_of(m_bufDnCount, m_nSize); }
const unsigned int* XTAData::GetEqCountBuffer() const { return first_of(m_bufEqCount, m_nSize); }

int XTAData::GetAllvoSize() const { return static_cast<int>(m_vAllvoData.size()); }

const AllvoData* XTAData::GetAllvoBuffer() const { return m_vAllvoData.empty() ? nullptr : m_vAllvoData.data(); }

bool XTAData::GetAllvoData(const qen::xdate& date, AllvoData& out) const
{
    // Finds the last entry dated on or before `date`, which needs the entries in ascending date
    // order. With entries on the 3rd and the 7th, the 5th gives the 3rd, the 7th gives itself, and
    // the 2nd gives false with `out` untouched.
    const auto after = std::upper_bound(m_vAllvoData.begin(), m_vAllvoData.end(), date,
                                        [](const qen::xdate& d, const AllvoData& e) { return d < e.date; });
    if (after == m_vAllvoData.begin())
        return false;
    out = *(after - 1);
    return true;
}

// Never returns 0, so callers can divide by it; a missing unit counts as 100.
double XTAData::VolumeDivisor() const
{
    if (m_bIndex)
        return 10000;
    return m_nVolUnit != 0 ? m_nVolUnit : 100;
}

bool XTAData::IsFuturesMarket() const { return ta_period::is_futures_market(m_symbol.market); }

// ---- copies ----

namespace {

// The eleven columns of two objects side by side.
template <class F>
void each_column(XTAData& dst, const XTAData& src, F copy)
{
    // The columns hold two element types, so `copy` must accept both, hence the generic lambdas
    // below. Times are not among the columns and need their own copy.
    copy(dst.m_bufOpen, src.m_bufOpen);
    copy(dst.m_bufHigh, src.m_bufHigh);
    copy(dst.m_bufLow, src.m_bufLow);
    copy(dst.m_bufClose, src.m_bufClose);
    copy(dst.m_bufVolume, src.m_bufVolume);
    copy(dst.m_bufAmount, src.m_bufAmount);
    copy(dst.m_bufOpenInterest, src.m_bufOpenInterest);
    copy(dst.m_bufSettlePrice, src.m_bufSettlePrice);
    copy(dst.m_bufUpCount, src.m_bufUpCount);
    copy(dst.m_bufDnCount, src.m_bufDnCount);
    copy(dst.m_bufEqCount, src.m_bufEqCount);
}

}  // namespace

void XTAData::CopyData(const XTAData& src)
{
    // Copies only when every source bar fits. With 10 bars here and 8 in the source, the first 8
    // are overwritten and the last 2 stay; a longer source changes nothing.
    if (m_nSize <= 0 || m_nSize < src.m_nSize)
        return;
    const int n = src.m_nSize;
    each_column(*this, src, [n](auto& to, const auto& from) { std::copy_n(from.data(), n, to.data()); });
}

void XTAData::CopyData(int pos, const XTAData& src, int srcPos)
{
    // Either position out of range makes this do nothing. The bar's time is not copied.
    if (pos < 0 || pos >= m_nSize || srcPos < 0 || srcPos >= src.m_nSize)
        return;
    each_column(*this, src, [&](auto& to, const auto& from) { to[pos] = from[srcPos]; });
}

void XTAData::CopyDataFromPre(int pos)
{
    // Bar 0 has no bar before it to copy.
    if (pos <= 0 || pos >= m_nSize)
        return;
    // Makes a flat bar without trades: after a close of 10.5 all four prices are 10.5 and volume,
    // amount and counts are 0, while open interest and settlement carry over. A run of gaps must
    // be filled in ascending order, as each bar reads the one before.
    const double close = m_bufClose[pos - 1];
    m_bufOpen[pos] = m_bufHigh[pos] = m_bufLow[pos] = m_bufClose[pos] = close;
    m_bufVolume[pos] = m_bufAmount[pos] = 0;
    m_bufUpCount[pos] = m_bufDnCount[pos] = m_bufEqCount[pos] = 0;
    m_bufOpenInterest[pos] = m_bufOpenInterest[pos - 1];
    m_bufSettlePrice[pos] = m_bufSettlePrice[pos - 1];
}

void XTAData::CopyDataWithDate(const XTAData& src, qen::xdate from)
{
    m_symbol = src.m_symbol;
    m_nType = src.m_nType;
    m_divMode = src.m_divMode;
    m_nLAgoYear = src.m_nLAgoYear;
    m_csName = src.m_csName;
    m_bIndex = src.m_bIndex;
    m_nPriceDigit = src.m_nPriceDigit;
    m_nVolUnit = src.m_nVolUnit;
    m_loadedRange = src.m_loadedRange;
    m_dExtra1 = src.m_dExtra1;
    m_dExtra2 = src.m_dExtra2;
    m_dPreClose = src.m_dPreClose;
    m_tmMemory = src.m_tmMemory;
    m_vDividend = src.m_vDividend;
    m_vAllvoData = src.m_vAllvoData;
    m_nHisCount = src.m_nHisCount;
    // Emptied before the search, so the early return below leaves an object with the source's
    // attributes and no bars.
    m_nSize = 0;

    int start = SearchDate(src.GetDateTimeBuffer(), src.m_nSize, from, 1);
    // When the search ends past the last bar, the whole source is copied instead. The second check
    // then holds only for an empty source.
    if (start >= src.m_nSize)
        start = 0;
    if (start >= src.m_nSize)
        return;
    const int n = src.m_nSize - start;
    Resize(n);
    std::copy_n(src.m_vDatetime.begin() + start, n, m_vDatetime.begin());
    each_column(*this, src, [&](auto& to, const auto& from) { std::copy_n(from.data() + start, n, to.data()); });
    auto tail = [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // The auxiliary vectors may be shorter than the bars. With start 90, one of 100 entries
        // gives its last 10 and one of 50 gives an empty vector, which avoids an iterator past the
        // end.
        return static_cast<size_t>(start) < v.size() ? V(v.begin() + start, v.end()) : V();
    };
    m_vAuxDouble = tail(src.m_vAuxDouble);
    m_vAuxInt = tail(src.m_vAuxInt);
}
