// CMatrixListView: many symbols against the latest bars of one period for one matrix formula.
// Each row is a symbol, each date column one of the reference symbol's latest bars. The rows come
// from a list page or a block ("Command"), or, in member-list mode, from the constituents of the
// index that is the current symbol. Rows of indexes with sub-blocks may be expanded when the view
// is expandable. Only the visible rows hold calculation tasks at the service.
#pragma once

#include "app/formulas/calc/sort_values.h"
#include "app/formulas/matrix/matrix_grid_view.h"

#include <map>

class CMatrixListView : public CMatrixGridView {
    DECLARE_DYNCREATE(CMatrixListView)

public:
    static constexpr uint16_t kViewType = 36;
    static constexpr UINT kSheetId = 256;
    // The page ids the view loads: list pages (with the market sections from 1501) and blocks.
    static constexpr UINT kFirstListPage = 1201, kLastListPage = 3000, kFirstSectionPage = 1501;
    static constexpr UINT kFirstBlockPage = 10001, kLastBlockPage = 15000;
    static constexpr UINT kSingleMatrixPage = 4417;

    CMatrixListView();
    ~CMatrixListView() override;

    uint16_t GetViewType() override { return kViewType; }

    void SetStudy(const std::string& formula);
    const std::string& GetStudy() const { return m_formula; }
    // A new period also reloads the page.
    void SetHisType(uint16_t type) override;

    // ---- modes the tabbed view sets ----
    void SetMemberMode(bool on) { m_memberMode = on; }
    bool IsMemberMode() const { return m_memberMode; }
    void SetExpandable(bool on) { m_expandable = on; }
    bool IsExpandable() const { return m_expandable; }
    void SetSorting(bool on) { m_sorting = on; }
    bool IsSorting() const { return m_sorting; }

    UINT GetPageId() const { return m_pageId; }
    const symbol_info& GetReferenceSymbol() const { return m_reference; }
    const symbol_info& GetMemberIndex() const { return m_memberIndex; }
    const std::vector<uint16_t>& GetIndexSections() const { return m_indexSections; }

    // ---- rows ----
    void SetSymbols(const std::vector<symbol_info>& symbols);
    void SortSymbols(std::vector<symbol_info>& symbols);
    void RefreshRows() override;
    void RefreshNameColors();
    TAF_CalcRequest MakeRequest(const tagMatrixItemData& item) const override;
    void RemoveRowTask(const tagMatrixItemData& item);
    void ClearRows();

    // ---- second-level categories ----
    bool ExpandRow(tagMatrixItemData& item, int row);
    bool CollapseRow(tagMatrixItemData& item, int row);
    bool ExpandAll();
    bool CollapseAll();
    void ClearChildren(int row_index);
    // Expands or collapses a top-level row as a click on its icon does.
    void ToggleRow(int row);
    static int CountIndexChildren(const symbol_info& symbol);
    // The market sections that make up one of the exchange-wide indexes; empty for any other.
    static std::vector<uint16_t> GetIndexSections(const symbol_info& symbol);

    // ---- slots ----
    bool RegisterSymbols(const std::vector<symbol_info>& symbols) override;
    void RegisterViewSymbols() override;
    void UnregisterAll() override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void Deactivate() override;
    void AppendCurrentSymbol(std::vector<symbol_info>& symbols) override;
    void OnAsynCalcResultEvent(const EventPtr& evt) override;
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;
    int OnCommand(UINT id) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void OnFormulaChanged(const std::string& formula) override;
    void RequestData(bool force) override;
    int OnKeyEnter() override;

    void ShowRowMenu(int row, CPoint point) override;
    // The formula commands of the menu.
    void EditFormula();
    void EditParams();

protected:
    UINT SheetId() const override { return kSheetId; }
    void InsertFixedColumns() override;
    symbol_info ColumnSymbol() const override { return m_reference; }
    bool HistoryOnly() const override { return (m_workMode & 2) != 0; }
    CString TitleHead() override;
    void OnRowNotice(UINT code, int row) override;
    void OnDestroy() override;

private:
    void OnRowSelected(int row);
    void OpenSingleMatrix(int row);
    void RunMenuCommand(UINT command);
    void LoadSymbols(std::vector<symbol_info> symbols);
    bool IsReference(const symbol_info& symbol) const;
    bool IsVisibleRowSymbol(const symbol_info& symbol) const;
    void ReleaseHeldRows();

    bool m_memberMode = false;
    symbol_info m_memberIndex;
    std::vector<uint16_t> m_indexSections;
    std::string m_formula;
    symbol_info m_reference;
    UINT m_pageId = 0;
    std::map<int32_t, std::vector<ItemPtr>> m_childLists;
    bool m_expandable = false;
    bool m_sorting = false;
    // The symbols whose tasks this view holds at the service (the visible rows).
    std::vector<symbol_info> m_heldRows;
    // The ranking values of the last sorts: a tab click calculates again only the stocks whose
    // bars changed since (every page shares them, so going back to a tab is cheap as well).
    TAF_SortValues m_sortValues;
};
