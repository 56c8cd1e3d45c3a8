// CLAgoTAView: the K-line view over the long-ago history of a symbol (view type 46): the bars of
// one past year, 2005 to 2008, or of all of them. It reads only stored bars, never the server,
// and takes no live events; its command bar chooses the year and imports more of that history.
#pragma once

#include "app/chartviews/ta_view.h"

class XLAgoTAData;
class XTAData;

class CLAgoTAView : public CTAView {
    DECLARE_DYNCREATE(CLAgoTAView)

public:
    // The year commands of the command bar; 127 is every year.
    static constexpr int kFirstYearCommand = 123, kAllYearsCommand = 127, kImportCommand = 128;

    CLAgoTAView();

    uint16_t GetViewType() override { return 46; }
    void SubscribeEvents() override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void ChangeHistoryType(unsigned short type) override;
    void ChangeDividenMode(const DividenMode& mode) override;
    void RequestData(bool force) override;
    void OnQuickBarCommand(unsigned long id) override;

    int GetYearCommand() const { return m_nYearCommand; }
    // The year a command stands for; 0 (every year) for 127 and for anything else.
    static uint32_t YearOfCommand(int command);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    // Every long-ago data object forgets what it read.
    void EmptyData();
    void ChooseYear(int command);
    // The view's main data object; null once another kind replaced it.
    XLAgoTAData* LAgoData() const;
    // The chosen year's bars read afresh into a long-ago data object; false for another kind.
    bool ReadYear(XTAData& data) const;

    int m_nYearCommand = kFirstYearCommand;
};
