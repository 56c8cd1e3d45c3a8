/*
 * Turns a ChartState into a list of named, typed message parameters and back again. The two
 * directions are tied together only by the name strings and parameter classes, so a field added or
 * retyped in ChartStateParams needs the same change in ReadChartState, which rejects the whole
 * message otherwise. Both directions share the bit conversion for the signed values.
 */
#include "app/chartviews/chart_state.h"

#include <cstdint>
#include <string>

namespace {

// -40 is sent as 4294967256 and comes back as -40. The step through uint32_t keeps the upper half
// zero where unsigned long has 64 bits; a direct cast would extend the sign into it.
unsigned long signed_bits(int v) { return static_cast<uint32_t>(static_cast<int32_t>(v)); }
int from_signed_bits(unsigned long v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Finds the first parameter with this name and type tag, or null. The tag test is what makes the
// static_cast valid, so a parameter of the right name but another type counts as absent. The
// pointer refers to the message's own parameter and is not the caller's to delete.
template <class P>
const P* param(const XMessage& msg, const char* name)
{
    for (int i = 0; i < msg.GetParamCount(); ++i) {
        XMsgParamBase* p = msg.GetParam(i);
        if (p && p->GetName() == name && p->GetType() == P::kTag) return static_cast<const P*>(p);
    }
    return nullptr;
}

}  // namespace

std::vector<std::shared_ptr<XMsgParamBase>> ChartStateParams(const ChartState& s)
{
    return {std::make_shared<XMsgParamSymbol>("Symbol", s.symbol),
            std::make_shared<XMsgParamUShort>("HistoryType", s.historyType),
            std::make_shared<XMsgParamDividenMode>("DividenMode", s.divMode),
            std::make_shared<XMsgParamULong>("Count", static_cast<unsigned long>(s.count)),
            std::make_shared<XMsgParamULong>("Top", signed_bits(s.top)),
            std::make_shared<XMsgParamULong>("Bottom", signed_bits(s.bottom)),
            std::make_shared<XMsgParamULong>("Right", signed_bits(s.right)),
            std::make_shared<XMsgParamDouble>("MinPrice", s.minPrice),
            std::make_shared<XMsgParamDouble>("MaxPrice", s.maxPrice),
            std::make_shared<XMsgParamDouble>("CursorPrice", s.cursorPrice),
            std::make_shared<XMsgParamDateTime>("Time", s.time),
            std::make_shared<XMsgParamULong>("BarNb", static_cast<unsigned long>(s.barCount)),
            std::make_shared<XMsgParamULong>("ShowCross", s.cross ? 1UL : 0UL),
            std::make_shared<XMsgParamInt>("Origin", s.origin)};
}

bool ReadChartState(const XMessage& msg, ChartState& out)
{
    if (msg.GetCode() != kChartStateCode) return false;
    const auto* symbol = param<XMsgParamSymbol>(msg, "Symbol");
    const auto* type = param<XMsgParamUShort>(msg, "HistoryType");
    const auto* div = param<XMsgParamDividenMode>(msg, "DividenMode");
    const auto* count = param<XMsgParamULong>(msg, "Count");
    const auto* top = param<XMsgParamULong>(msg, "Top");
    const auto* bottom = param<XMsgParamULong>(msg, "Bottom");
    const auto* right = param<XMsgParamULong>(msg, "Right");
    const auto* minPrice = param<XMsgParamDouble>(msg, "MinPrice");
    const auto* maxPrice = param<XMsgParamDouble>(msg, "MaxPrice");
    const auto* cursor = param<XMsgParamDouble>(msg, "CursorPrice");
    const auto* time = param<XMsgParamDateTime>(msg, "Time");
    const auto* bars = param<XMsgParamULong>(msg, "BarNb");
    const auto* cross = param<XMsgParamULong>(msg, "ShowCross");
    const auto* origin = param<XMsgParamInt>(msg, "Origin");
    // All lookups are done before the first write, so a rejected message leaves the caller's state
    // as it was.
    if (!symbol || !type || !div || !count || !top || !bottom || !right || !minPrice || !maxPrice || !cursor || !time ||
        !bars || !cross || !origin)
        return false;
    out.symbol = symbol->GetValue();
    out.historyType = type->GetValue();
    out.divMode = div->GetValue();
    // Count and BarNb are converted by plain casts in both directions, unlike the three values
    // that may be negative.
    out.count = static_cast<int>(count->GetValue());
    out.top = from_signed_bits(top->GetValue());
    out.bottom = from_signed_bits(bottom->GetValue());
    out.right = from_signed_bits(right->GetValue());
    out.minPrice = minPrice->GetValue();
    out.maxPrice = maxPrice->GetValue();
    out.cursorPrice = cursor->GetValue();
    out.time = time->GetValue();
    out.barCount = static_cast<int>(bars->GetValue());
    // Any non-zero number reads as true, though the sender writes just 0 or 1.
    out.cross = cross->GetValue() != 0;
    out.origin = origin->GetValue();
    return true;
}
