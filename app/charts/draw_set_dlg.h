// "画线属性": the properties of one selected drawing. Shows what the drawing is bound to, edits
// its colour, pen, font size, extensions, text and anchor prices (or snaps an anchor to a price
// of its bar), and can keep the style as the default for new drawings. The owner fills it
// before DoModal and reads the record and style back after OK; it touches no drawing layer or
// store itself.
#pragma once

#include "app/charts/draw_record.h"
#include "base/symbol_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/stdctrls.h"
#include "quote/series/q_dividen.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class XTAData;
struct XDrawTypeInfo;

class CDrawSetDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 175;
    enum : int {
        kTextEdit = 1092,
        kTypeEdit = 1096,
        kSymbolEdit = 1097,
        kIndicatorEdit = 1098,
        kPeriodEdit = 1099,
        kColorButton = 1109,
        kLineStyleBox = 1110,
        kWidthBox = 1111,
        kFontSizeBox = 1112,
        kHorExtendBox = 1118,
        kVerExtendBox = 1119,
        kSaveDefaultCheck = 1132,
    };
    // Anchor rows 1 to 7: more anchors than rows are kept but not shown.
    static constexpr int kAnchorRows = 7;
    static int PriceEditId(int row) { return 1199 + 2 * row; }
    static int TimeEditId(int row) { return 1200 + 2 * row; }
    static int SnapButtonId(int row);
    // The snap menu's commands: to the bar's close, high, low, open.
    enum : UINT { kSnapClose = 1000, kSnapHigh = 1001, kSnapLow = 1002, kSnapOpen = 1003 };

    explicit CDrawSetDlg(CWnd* parent = nullptr);
    ~CDrawSetDlg() override;

    // The empty symbol for drawings that belong to every symbol.
    void SetSymbol(const symbol_info& symbol) { m_symbol = symbol; }
    // 0 for drawings bound to no period.
    void SetHistoryType(uint16_t historyType) { m_historyType = historyType; }
    // Prices as displayed.
    void SetRecord(const XDrawRecord& record) { m_record = record; }
    void SetStyle(const XDrawStyle& style) { m_style = style; }
    void SetDividenMode(const DividenMode& mode) { m_divMode = mode; }
    // The bars the anchors snap to.
    void SetTAData(const boost::shared_ptr<XTAData>& data) { m_data = data; }
    // 1 for a text note: the font size and text are edited in place of the pen.
    void SetTextMode(int textMode) { m_textMode = textMode; }
    void SetText(const CString& text) { m_text = text; }

    XDrawRecord GetRecord() const { return m_record; }
    XDrawStyle GetStyle() const { return m_style; }
    const CString& GetText() const { return m_text; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* dis) override;

private:
    void FillStyleBoxes();
    void FillInformation();
    void ShowAnchors();
    void EnableBoxes();
    void SnapAnchor(int row);
    void ChooseColor();
    XDrawStyle ReadStyle() const;
    void SaveDefaultStyle(const XDrawStyle& style) const;
    void ReadAnchorPrices();
    void ShowAnchor(int row, bool shown);

    CComboBox m_lineStyleBox, m_widthBox, m_fontSizeBox, m_horExtendBox, m_verExtendBox;
    CButton m_colorButton;
    CEdit m_textEdit;
    COLORREF m_color = 0;
    int m_textMode = 0;
    int m_saveAsDefault = 0;
    CString m_text;
    symbol_info m_symbol;
    uint16_t m_historyType = 0;
    XDrawRecord m_record;
    XDrawStyle m_style;
    std::string m_indicatorName;
    DividenMode m_divMode;
    boost::shared_ptr<XTAData> m_data;
    std::vector<CString> m_lineStyleNames;
    const XDrawTypeInfo* m_typeRow = nullptr;
};
