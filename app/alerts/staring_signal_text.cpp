/*
 * Turns a signal into the text of a list cell and opens its chart by posting messages to a frame.
 * A list handler would take the text from StaringSignalText and pass it to FillDisplayText, which
 * fits it into the list's buffer.
 */
#include "app/alerts/staring_signal_text.h"

#include "app/alerts/periods/period_names.h"
#include "app/config/config.h"
#include "app/shell/symbol_broadcast.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "base/strutil.h"
#include "dmc/QuoApi.h"
#include "platform/winui/listctrl.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cwchar>

std::wstring StaringSignalText(const xtasignal_t& signal, StaringField field)
{
    // Stays empty for a field value outside the enum, which gives an empty cell.
    std::string text;
    switch (field) {
        case StaringField::Time: text = qen::str::format("%02d:%02d ", signal.time.get_hour(), signal.time.get_minute()); break;
        case StaringField::Name: text = GetSymbolNameEx(signal.symbol); break;
        case StaringField::Indicator: text = QuoApi::GetTASignalName(signal.item24); break;
        case StaringField::Signal: text = QuoApi::GetTASignalString(signal.item25); break;
        case StaringField::Period: text = GetHisTypeName(signal.item23); break;
        case StaringField::Value: text = qen::str::format("%.3f", static_cast<double>(signal.price)); break;
    }
    return std::wstring(XStr::ASC2UNC(text).GetString());
}

void FillDisplayText(NMHDR* hdr, const std::wstring& text)
{
    LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
    // The request may be for an image or state only, and then there is no text buffer to fill.
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    // One place is kept for the closing zero: with cchTextMax 4, "12.345" is cut to "12.".
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::wmemcpy(item.pszText, text.data(), n);
    item.pszText[n] = 0;
}

void PostSignalChart(CWnd* frame, unsigned long command, const xtasignal_t& signal)
{
    const XMsgSender sender(frame);
    sender.PostCommand(command);
    sender.PostSymbol(signal.symbol, 0);
    // Without the option no period is posted, only the symbol.
    if (boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().Ding)
        sender.PostHistoryType(signal.item23);
    sender.PostForce(0);
    // The other screens follow the chart opened here when the user asked for symbols in step.
    if (!boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().MMSymbolSync) return;
    // A frame that is no CSymbolBroadcast just skips this step. The broadcast carries the symbol
    // and Force 0, not the period.
    if (auto* owner = dynamic_cast<CSymbolBroadcast*>(frame)) {
        owner->BroadcastSymbol(signal.symbol, 0);
        owner->BroadcastForce(0);
    }
}
