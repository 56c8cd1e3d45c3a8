/*
 * Fills the study link table with two callbacks: one broadcasts that a symbol's drawings are to be
 * shown, the other writes new mark prices into an alert record.
 */
#include "app/shell/frame/study_links.h"

#include "app/alerts/tas_alerter.h"
#include "app/charts/ta_study_links.h"
#include "app/shell/frame/frame_manager.h"

#include <boost/serialization/singleton.hpp>

namespace velmor {

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The alert worker reads the record while the user drags: the entry is swapped, never edited.
bool SetMarkPrices(const symbol_info& symbol, float upPrice, float downPrice) {
    TAS_Alerter& alerter = single<TAS_Alerter>();
    TAS_AlertSymbolPtr entry;
    // A symbol without an alert record is refused; none is created for it.
    if (!alerter.FindSymbol(symbol, entry) || !entry) return false;
    // The copy keeps the record's other fields as they are. Save runs only when SetSymbolLimits
    // has accepted the changed copy.
    TAS_AlertSymbol limits = *entry;
    limits.up_price = upPrice;
    limits.down_price = downPrice;
    return alerter.SetSymbolLimits(limits) && alerter.Save();
}

}  // namespace

void InstallStudyLinks() {
    XStudyLinks& links = GetStudyLinks();
    links.announceDrawings = [](const symbol_info& symbol, uint16_t historyType, const std::string& formula) {
        single<CFrameManager>().BroadcastShowStudy(nullptr, symbol, historyType, formula);
    };
    links.setMarkPrices = &SetMarkPrices;
}

}  // namespace velmor
