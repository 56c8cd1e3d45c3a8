/*
 * Reads the stored bars of one chosen year, or of every year, into the main data object and the
 * overlays of the base K-line view. The choice lives in m_nYearCommand, set from the command bar
 * or the settings; RequestData empties the data objects and ReadYear turns the command into a year
 * for each object it fills. Symbol, period and dividend changes go through the base class, the
 * latter two after the old bars are dropped.
 */
#include "app/chartviews/lago_ta_view.h"

#include "app/charts/pane_quick_bar.h"
#include "app/shell/event_man.h"
#include "data/xlago_tadata.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CLAgoTAView, CTAView)

namespace {

constexpr int kEveryBar = 10000000;
constexpr const char* kYearKey = "<xmlattr>.YEAR";

}  // namespace

CLAgoTAView::CLAgoTAView()
{
    // The data object is swapped for the long-ago kind here because ReadYear and LAgoData find it
    // by dynamic_cast and do nothing with another kind.
    ReplaceTAData(boost::shared_ptr<XTAData>(new XLAgoTAData));
    for (auto& overlap : m_spOverlap) overlap.reset(new XLAgoTAData);
}

int CLAgoTAView::OnCreate(LPCREATESTRUCT cs)
{
    if (CTAView::OnCreate(cs) == -1) return -1;
    m_barCommand->CheckItem(m_nYearCommand);
    return 0;
}

uint32_t CLAgoTAView::YearOfCommand(int command)
{
    // 123 gives 2005 and 126 gives 2008; 127 fails the strict upper bound and falls through to 0.
    if (command >= kFirstYearCommand && command < kAllYearsCommand)
        return static_cast<uint32_t>(2005 + command - kFirstYearCommand);
    return 0;
}

void CLAgoTAView::SubscribeEvents()
{
    // Only the reconnection and the asynchronous results: long-ago bars never change live.
    for (const int kind : {105, 20003}) GetReceiver().Subscribe(kind);
    boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(&GetReceiver());
}

bool CLAgoTAView::LoadSettings(const SettingsNode& node)
{
    if (!CTAView::LoadSettings(node)) return false;
    // Settings without the year key fall back to the first year command, 2005.
    m_nYearCommand = node.get<int>(kYearKey, kFirstYearCommand);
    m_barCommand->CheckItem(m_nYearCommand);
    return true;
}

bool CLAgoTAView::SaveSettings(SettingsNode& node)
{
    if (!CTAView::SaveSettings(node)) return false;
    node.put(kYearKey, m_nYearCommand);
    return true;
}

void CLAgoTAView::ChangeSymbol(const symbol_info& symbol)
{
    // The symbol is opened without reading: the next "Force" reads its long-ago bars.
    OpenSymbol(symbol);
}

void CLAgoTAView::ChangeHistoryType(unsigned short type)
{
    // Emptied before the base class acts, so nothing it does can work on bars of the former
    // period.
    EmptyData();
    CTAView::ChangeHistoryType(type);
}

void CLAgoTAView::ChangeDividenMode(const DividenMode& mode)
{
    EmptyData();
    CTAView::ChangeDividenMode(mode);
}

XLAgoTAData* CLAgoTAView::LAgoData() const { return dynamic_cast<XLAgoTAData*>(m_spData.get()); }

void CLAgoTAView::EmptyData()
{
    if (XLAgoTAData* data = LAgoData()) data->Initialize();
    for (const auto& overlap : m_spOverlap) overlap->Initialize();
}

bool CLAgoTAView::ReadYear(XTAData& data) const
{
    auto* lago = dynamic_cast<XLAgoTAData*>(&data);
    if (!lago) return false;
    lago->m_nLAgoYear = YearOfCommand(m_nYearCommand);
    lago->Initialize();
    return lago->ReadHistoryData(kEveryBar, 0);
}

void CLAgoTAView::RequestData(bool force)
{
    // The data are emptied before the check below, so a call that is neither forced nor pending
    // leaves the view without bars.
    EmptyData();
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    ReadYear(*m_spData);
    UpdateVisibleRange(2);
    RefreshData();
    ResetPaneOutputs();
    // A symbol without long-ago bars leaves the overlays unread.
    if (m_spData->GetSize() < 1) return;
    for (int n = 0; n < std::min(GetOverlapCount(), kMaxOverlaps); ++n) {
        // An overlay takes the dividend mode and period of the main symbol before it reads, so
        // that both sets of bars are comparable.
        m_spOverlap[static_cast<size_t>(n)]->m_divMode = DividenMode{m_nDivMode, m_dateDiv};
        m_spOverlap[static_cast<size_t>(n)]->m_nType = m_nHisType;
        if (ReadYear(*m_spOverlap[static_cast<size_t>(n)])) ApplyOverlapData(n);
    }
}

void CLAgoTAView::ChooseYear(int command)
{
    ResetIndexes();
    m_nYearCommand = command;
    m_dataRequested = true;
    RequestData(true);
}

void CLAgoTAView::OnQuickBarCommand(unsigned long id)
{
    const int command = static_cast<int>(id);
    // The upper bound is inclusive here, unlike in YearOfCommand: 127 is a valid choice that
    // stands for year 0.
    if (command >= kFirstYearCommand && command <= kAllYearsCommand) {
        ChooseYear(command);
        return;
    }
    if (command == kImportCommand) {
        OnCommand(1023);  // the owner frame's data import dialog
        return;
    }
    CTAView::OnQuickBarCommand(id);
}
