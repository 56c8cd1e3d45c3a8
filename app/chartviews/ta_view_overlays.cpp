// The K-line view's overlaid symbols: up to three K-lines of other symbols on the main pane,
// each read in the view's period and ex-rights mode from the main data's first bar. Overlay n
// always sits in slot n; they are removed all at once, so the slots never have gaps.
#include "app/chartviews/ta_view.h"

#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"
#include "platform/winui/winctrl.h"

#include <algorithm>

void CTAView::AddOverlap()
{
    if (m_nOverlapCount >= kMaxOverlaps) {
        MessageBox(L"已经超过最大叠加品种数量，不能继续添加！", nullptr, MB_OK);
        return;
    }
    CSelectSymbolDlg dlg(this);
    dlg.SetCaption(L"添加叠加品种");
    if (dlg.DoModal() != IDOK) return;
    AddOverlapSymbol(dlg.GetFirstSelectedSymbol());
}

bool CTAView::AddOverlapSymbol(const symbol_info& symbol)
{
    if (m_nOverlapCount >= kMaxOverlaps) {
        MessageBox(L"已经超过最大叠加品种数量，不能继续添加！", nullptr, MB_OK);
        return false;
    }
    if (OverlapIndexOf(symbol) >= 0) {
        MessageBox(L"该品种已经是叠加品种，请继续选择其他品种进行添加！", nullptr, MB_OK);
        return false;
    }
    const int n = m_nOverlapCount;
    XTAData& overlap = *m_spOverlap[static_cast<size_t>(n)];
    overlap.m_symbol = symbol;
    overlap.m_nType = m_nHisType;
    overlap.m_divMode = DividenMode{m_nDivMode, m_dateDiv};
    overlap.Clear();
    overlap.ReadSymbolInfo();
    // Without main bars the overlay has nothing to align on: its history comes with the next read.
    if (m_spData->GetSize() > 0) {
        const qen::xdatetime first = m_spData->GetHisDatetime(0);
        if (first.isvalid()) {
            overlap.ReadHistoryDataByDate(first.get_date(), 1);
            ApplyOverlapData(n);
        }
    }
    ++m_nOverlapCount;
    BuildSymbolList();
    return true;
}

void CTAView::ApplyOverlapData(int n)
{
    if (n < 0 || n >= kMaxOverlaps) return;
    XWTAStudy* main = m_pStudy[0];
    main->SetOverlayKLineData(n, m_spOverlap[static_cast<size_t>(n)]);
    main->Recalc();
    RepaintPane(main);
}

void CTAView::ClearOverlaps()
{
    m_nOverlapCount = 0;
    for (const auto& overlap : m_spOverlap) {
        overlap->m_symbol = symbol_info{};
        overlap->Clear();
    }
    XWTAStudy* main = m_pStudy[0];
    main->ResetOverlayKLines();
    main->Recalc();
    RepaintPane(main);
    BuildSymbolList();
}

void CTAView::ReplaceOverlapData(int n, const boost::shared_ptr<XTAData>& data)
{
    if (n < 0 || n >= kMaxOverlaps || !data) return;
    data->m_symbol = m_spOverlap[static_cast<size_t>(n)]->m_symbol;
    m_spOverlap[static_cast<size_t>(n)] = data;
}

symbol_info CTAView::GetOverlapSymbol(int n) const
{
    if (n < 0 || n >= std::min(m_nOverlapCount, kMaxOverlaps)) return {};
    return m_spOverlap[static_cast<size_t>(n)]->m_symbol;
}

int CTAView::OverlapIndexOf(const symbol_info& symbol) const
{
    for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k)
        if (m_spOverlap[static_cast<size_t>(k)]->m_symbol == symbol) return k;
    return -1;
}

void CTAView::ReReadOverlaps(int mode)
{
    if (m_spData->GetSize() == 0) return;
    const qen::xdatetime first = m_spData->GetHisDatetime(0);
    if (!first.isvalid()) return;
    for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k) {
        m_spOverlap[static_cast<size_t>(k)]->ReadHistoryDataByDate(first.get_date(), mode);
        ApplyOverlapData(k);
    }
}
