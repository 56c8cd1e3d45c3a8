// The proportional layout table: it keeps the share of the table's height each row has and of
// its width each column has, and hands the current rectangle out by those shares whenever it
// is laid out. A row or column can be pinned to a fixed pixel size through its cells; the rest
// of the space is then shared among the others.
#pragma once

#include "controls/layout/base_table.h"

// A cell with a fixed size and a state byte whose bit 0 marks the active view's cell.
class CSBaseSplitterGrid : public CSBaseTableGrid {
public:
    void SetState(unsigned char state) { m_nState = state; }
    unsigned char GetState() const { return m_nState; }
    BOOL IsSelect() const { return (m_nState & 1) != 0; }
    void Select(BOOL select) { m_nState = static_cast<uint8_t>(select ? (m_nState | 1) : (m_nState & ~1)); }
    // A size of 0 or less means "not fixed".
    void SetFixedSize(CSize size) { m_nFixedWidth = size.cx, m_nFixedHeight = size.cy; }
    CSize GetFixedSize() const { return CSize(m_nFixedWidth, m_nFixedHeight); }

protected:
    uint8_t m_nState = 0;
    int32_t m_nFixedWidth = 0;
    int32_t m_nFixedHeight = 0;
};

class CSBaseSplitter : public CSBaseTable {
public:
    explicit CSBaseSplitter(CSBaseTable* parent = nullptr);
    ~CSBaseSplitter() override;

    // Only when the table has room above its minimum; -1 otherwise.
    int InsertRowBefore(int row) override;
    int InsertColumnBefore(int column) override;
    void RemoveAll() override;
    // The shares from the current pixel sizes.
    void AdjustLayout() override;
    // The pixel sizes from the shares and the rectangle, then the nested tables.
    void RecalcLayout() override;

    virtual void CalcRowsHeight();
    virtual void CalcColsWidth();
    virtual void CalcRowsHeightRatio();
    virtual void CalcColsWidthRatio();
    virtual int CalcGridFixedWidth(CSBaseSplitterGrid* cell);
    // With `strict`, a table has a fixed width only when every one of its columns is fixed.
    virtual int CalcFixedWidth(int strict);
    virtual int CalcGridFixedHeight(CSBaseSplitterGrid* cell);
    virtual int CalcFixedHeight(int strict);

protected:
    CSBaseTableGrid* NewGrid() override;
    CSBaseTable* NewChildTable() override;
    void Init() override;

    std::vector<double> m_RowRatios;
    std::vector<double> m_ColRatios;

private:
    void CalcSizes(bool rows);
    int FixedOfCell(bool rows, CSBaseTableGrid* cell, int strict);
    int CalcFixed(bool rows, int strict);
};
