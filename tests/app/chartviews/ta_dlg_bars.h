// Small K-line data built in code for the tests of the K-line view's dialogs.
#pragma once

#include "data/xtadata.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <initializer_list>

namespace ta_dlg_test {

// Only date lacks a default, and a brace list fills the members in this order: {20240102, 0, 10,
// 11, 9, 10} sets the time and the four prices and leaves volume, amount, open interest and
// settlement at zero.
struct Bar {
    uint32_t date;  // yyyymmdd
    uint32_t time = 0;
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0, amount = 0;
    double openInterest = 0, settle = 0;
};

inline boost::shared_ptr<XTAData> MakeBars(std::initializer_list<Bar> bars, unsigned market = 1,
                                           uint16_t type = 101, bool index = false)
{
    auto data = boost::make_shared<XTAData>();
    // Only the low eight bits are kept, so 257 would turn into market 1.
    data->m_symbol.market = static_cast<uint8_t>(market);
    data->m_nType = type;
    data->m_bIndex = index;
    data->m_nPriceDigit = 2;
    // The loop below writes by index, so the buffers need their size first. An empty list gives
    // data without bars.
    data->Resize(static_cast<int>(bars.size()));
    int i = 0;
    for (const Bar& b : bars) {
        data->m_vDatetime[i] = qen::xdatetime(b.date, b.time);
        data->m_bufOpen[i] = b.open;
        data->m_bufHigh[i] = b.high;
        data->m_bufLow[i] = b.low;
        data->m_bufClose[i] = b.close;
        data->m_bufVolume[i] = b.volume;
        data->m_bufAmount[i] = b.amount;
        data->m_bufOpenInterest[i] = b.openInterest;
        data->m_bufSettlePrice[i] = b.settle;
        ++i;
    }
    return data;
}

}  // namespace ta_dlg_test

#include "platform/winui/testing.h"

#include <cstdlib>
#include <string>

namespace ta_dlg_test {

// Saves the window into $QEN_SCREENSHOT_DIR, when set, to be looked at.
inline void SaveShot(CWnd* wnd, const char* name)
{
    // With the variable at /tmp/shots and the name "bars", the picture goes to
    // /tmp/shots/bars.png.
    if (const char* dir = std::getenv("QEN_SCREENSHOT_DIR"))
        qen::winui::testing::SaveScreenshot(wnd, std::string(dir) + "/" + name + ".png");
}

}  // namespace ta_dlg_test
