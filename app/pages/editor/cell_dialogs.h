// The layout editor's dialogs for one cell: split it into a grid, remove it (merge it into a
// neighbour or delete its whole row or column), and set its minimum and fixed size.
#pragma once

#include "platform/winui/dialog.h"

// "拆分单元格": the number of columns and rows, each from 1 to 10.
class CSplitGridDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 133;
    static constexpr int kColumns = 7004, kRows = 7005;

    explicit CSplitGridDlg(CWnd* parent = nullptr);

    UINT m_columns = 2;
    UINT m_rows = 2;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

// "删除单元格选项": the merges that the cell's place allows, deleting its row or its column.
class CRemoveGridDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 131;
    // The buttons and the result value of each.
    static constexpr int kMergeLeft = 7003, kMergeRight = 7005, kMergeUp = 7006, kMergeDown = 7007,
                         kDeleteRow = 7008, kDeleteColumn = 7004;
    enum Choice : int { MergeLeft = 1, MergeRight = 2, MergeUp = 4, MergeDown = 8, DeleteRow = 16, DeleteColumn = 32 };

    // A table of `rows` x `columns` whose cell at (row, column) is removed.
    CRemoveGridDlg(int rows, int columns, int row, int column, CWnd* parent = nullptr);

    // The choices the place allows (deleting the row or the column always).
    static int AllowedChoices(int rows, int columns, int row, int column);
    int GetAllowed() const { return m_allowed; }
    // After OK: one Choice.
    int GetResult() const { return m_result; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_allowed;
    int m_result = DeleteRow;
};

// "设置单元格属性": the minimum width and height (10 to 1024) and whether width and height are fixed.
class CSetGridDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 132;
    static constexpr int kMinWidth = 7005, kMinHeight = 7006, kFixWidth = 7007, kFixHeight = 7008;
    static constexpr int kLeast = 10, kMost = 1024;

    explicit CSetGridDlg(CWnd* parent = nullptr);

    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_fixWidth = 0;  // check boxes
    int m_fixHeight = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
