// CMatrixSymbolListView: one symbol against many matrix formulas. Each row is a formula with its
// own parameter values, each date column one of the symbol's latest bars; the cells come from the
// matrix calculation service. The rows start as every formula that draws a matrix and are kept,
// with their values, in the page layout.
#pragma once

#include "app/formulas/matrix/matrix_grid_view.h"

// One formula row: its name (code page 936) and its parameter values in the formula's order.
struct MatrixStudyItem {
    std::string formula;
    std::vector<double> params;
    friend bool operator==(const MatrixStudyItem&, const MatrixStudyItem&) = default;
};

class CMatrixSymbolListView : public CMatrixGridView {
    DECLARE_DYNCREATE(CMatrixSymbolListView)

public:
    static constexpr uint16_t kViewType = 48;
    static constexpr UINT kSheetId = 7629;
    static constexpr UINT kChartPage = 4403;
    // The flag of the formulas that draw a matrix.
    static constexpr uint32_t kMatrixFlag = 0x400;

    CMatrixSymbolListView();
    ~CMatrixSymbolListView() override;

    uint16_t GetViewType() override { return kViewType; }
    const std::vector<MatrixStudyItem>& GetStudies() const { return m_studies; }

    // Every formula that draws a matrix, with its chart values of the view's period.
    void LoadDefaultStudies();
    // The rows of the sheet made again from the formula rows.
    void RebuildRows();
    void ClearRows();
    // Clears, re-reads the columns (asking for bars), remakes the rows and refreshes them.
    void FullRebuild();
    void RefreshRows() override;
    TAF_CalcRequest MakeRequest(const tagMatrixItemData& item) const override;

    // ---- row commands (each rebuilds when something changed) ----
    void ReplaceStudy(int row, const std::string& formula);
    void EditParams(int row);
    void EditFormula(int row);
    void CopyRow(int row);
    void DeleteRow(int row);

    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void AppendCurrentSymbol(std::vector<symbol_info>& symbols) override;
    void OnAsynCalcResultEvent(const EventPtr& evt) override;
    void OnFormulaChanged(const std::string& formula) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void RegisterViewSymbols() override;
    int OnKeyEnter() override;
    void ShowRowMenu(int row, CPoint point) override;

protected:
    UINT SheetId() const override { return kSheetId; }
    void InsertFixedColumns() override;
    symbol_info ColumnSymbol() const override { return m_symbol; }
    CString TitleHead() override;
    void OnRowNotice(UINT code, int row) override;
    void OnDestroy() override;

private:
    void OpenChart();
    void RunMenuCommand(int row, UINT command);
    // The formula row of a sheet row; null for none.
    MatrixStudyItem* StudyAt(int row);
    std::vector<double> CurrentParams(const std::string& formula) const;
    // The name column made as wide as its widest row name, never narrower than it starts.
    void FitNameColumn();

    std::vector<MatrixStudyItem> m_studies;
};
