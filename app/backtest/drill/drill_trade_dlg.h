// One order of the training account: buy or sell a stock, open or close a long or short futures
// position at the close of the current bar. The dialog places the order itself.
#pragma once

#include "platform/winui/dialog.h"

#include <cstdint>
#include <string>

class CDrillTradeDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 192;
    enum Control {
        kPrice = 1142,
        kQuantity = 5044,
        kLargest = 5046,
        kCash = 5047,
        kWhole = 1117,
        kHalf = 1118,
        kThird = 1119,
        kQuarter = 1120,
        kConfirm = 1107,
        kPriceLabel = 1144,
        kQuantityLabel = 1145,
        kLargestLabel = 5045,
        kCashLabel = 1143,
    };

    explicit CDrillTradeDlg(CWnd* parent);

    // Before the dialog opens; the code is 8-bit text.
    void SetOrder(int32_t account, uint8_t market, const std::string& code, uint8_t type);

    // The order price as the engine holds it (0 without a quote) and the largest quantity.
    double GetPrice() const { return m_dPrice; }
    uint32_t GetLargest() const { return m_nLargest; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void ApplyFraction(double fraction);
    void Confirm();

    int32_t m_account = 0;
    uint8_t m_market = 0;
    std::string m_code;
    uint8_t m_type = 0;
    // The close kept at full precision: the order is placed at it, whatever the text shows.
    double m_dPrice = 0;
    bool m_hasQuote = false;
    uint32_t m_nLargest = 0;
    double m_dCash = 0;
};
