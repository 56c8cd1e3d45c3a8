// The symbol picker "个股添加": markets and lists, or the blocks of a block category, on the
// left; the symbols of the chosen one on the right; OK hands back the selected symbols.
#pragma once

#include "app/blocks/dialogs/symbol_ranges.h"
#include "platform/winui/dialog.h"

#include <string>
#include <vector>

class CSelectSymbolDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 136;
    enum : int { kTabs = 7003, kRanges = 7004, kSymbols = 7005, kSelectAll = 1001, kCount = 1175 };

    explicit CSelectSymbolDlg(CWnd* parent = nullptr);

    // Before the modal loop.
    void SetCaption(const std::wstring& caption) { m_caption = caption; }
    void SetMultiSelect() { m_multi = true; }

    // After OK: the chosen symbols in list order.
    void GetSelectedSymbols(std::vector<symbol_info>& symbols) const { symbols = m_result; }
    // The first chosen symbol; an empty symbol when none was chosen.
    symbol_info GetFirstSelectedSymbol() const { return m_result.empty() ? symbol_info{} : m_result.front(); }

    // Typing a code opens the keyboard wizard; its symbol goes first in the result and OK runs.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // A "Symbol" message posted to the picker adds its symbol to the result and runs OK.
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void FillRangeList();
    void LoadRangeSymbols(int row);
    void ShowSymbols(std::vector<symbol_info> symbols);
    void OnSelectAll();
    void WriteCount();
    void GetSymbolText(NMHDR* hdr) const;

    std::wstring m_caption;
    bool m_multi = false;
    std::vector<std::string> m_categories;
    std::vector<SymbolRangeItem> m_ranges;
    std::vector<block_info> m_blocks;
    std::vector<symbol_info> m_symbols;
    std::vector<std::wstring> m_texts;
    std::vector<symbol_info> m_result;
};
