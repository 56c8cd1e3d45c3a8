#include "app/chartviews/lago_ta_view.h"

#include "app/charts/pane_quick_bar.h"
#include "app/shell/event_man.h"
#include "data/xlago_tadata.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CLAgoTAView, CTAView)

namespace {

constexpr int kEveryBar = 10000000;
constexpr const char* kYearKey = "<xmlattr>.YEAR";

}  // namespace

CLAgoTAView::CLAgoTAView()
{
    ReplaceTAData(boost::shared_ptr<XTAData>(new XLAgoTAData));
}

int CLAgoTAView::OnCreate(LPCREATESTRUCT cs)
{
    if (CTAView::OnCreate(cs) == -1) return -1;
    m_barCommand->CheckItem(m_nYearCommand);
    return 0;
}

uint32_t CLAgoTAView::YearOfCommand(int command)
{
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
}

void CLAgoTAView::RequestData(bool force)
{
    EmptyData();
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    if (XLAgoTAData* data = LAgoData()) {
        data->m_nLAgoYear = YearOfCommand(m_nYearCommand);
        data->Initialize();
        data->ReadHistoryData(kEveryBar, 0);
    }
    UpdateVisibleRange(2);
    RefreshData();
    ResetPaneOutputs();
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
