/*
 * Shows how often each catalogue signal occurred and, for a clicked one, its occurrences.
 * OnInitDialog makes one row per catalogue signal and keeps the signal's key as item data; Rebuild
 * reads the stored signals into m_counts and writes each row's count by that key. The symbol list
 * is given only a row count: its text is fetched on LVN_GETDISPINFO from m_counts, under
 * m_currentKey. A rebuild therefore changes what its rows show without filling them again.
 */
#include "app/alerts/staring_overview_dlg.h"

#include "app/alerts/staring_plate_ids.h"
#include "app/alerts/staring_plate_signals.h"
#include "app/alerts/staring_signal_text.h"
#include "app/config/signo_config.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/listctrl.h"

#include <boost/serialization/singleton.hpp>

namespace {

constexpr UINT_PTR kRebuildTimer = 1;
constexpr UINT kRebuildMs = 200;
constexpr unsigned long kOpenChartCommand = 4403;
constexpr int kCountColumn = 2;
constexpr UINT kSignalImages = 137;
constexpr int kSignalImageWidth = 16;

}  // namespace

CStaringPlateOverviewDlg::CStaringPlateOverviewDlg(CWnd* parent)
    : CDialog(staring_ids::kOverviewTemplate, parent), m_signals(std::make_unique<CListCtrl>()),
      m_symbols(std::make_unique<CListCtrl>()), m_signalImages(std::make_unique<CImageList>())
{
    RegisterStaringTemplates();
}

CStaringPlateOverviewDlg::~CStaringPlateOverviewDlg() = default;

BOOL CStaringPlateOverviewDlg::Create() { return CDialog::Create(staring_ids::kOverviewTemplate, GetParent()); }

BOOL CStaringPlateOverviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_signals->SubclassDlgItem(staring_ids::kOverviewSignals, this);
    m_signals->InsertColumn(0, L"指标", LVCFMT_LEFT, 90);
    m_signals->InsertColumn(1, L"信号", LVCFMT_LEFT, 100);
    m_signals->InsertColumn(2, L"记录数", LVCFMT_LEFT, 100);
    m_signals->InsertColumn(3, L"", LVCFMT_LEFT, 100);
    m_signals->SetExtendedStyle(m_signals->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The small pictures give the rows their height; a missing bitmap leaves the list without them.
    if (m_signalImages->Create(kSignalImages, kSignalImageWidth, 1, RGB(255, 255, 255)))
        m_signals->SetImageList(m_signalImages.get(), LVSIL_SMALL);

    m_symbols->SubclassDlgItem(staring_ids::kOverviewSymbols, this);
    m_symbols->InsertColumn(0, L"时间", LVCFMT_LEFT, 50);
    m_symbols->InsertColumn(1, L"名称", LVCFMT_LEFT, 70);
    m_symbols->InsertColumn(2, L"周期", LVCFMT_LEFT, 50);
    m_symbols->InsertColumn(3, L"数值", LVCFMT_LEFT, 70);
    m_symbols->SetExtendedStyle(m_symbols->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB |
                                LVS_EX_DOUBLEBUFFER);

    std::vector<SigNoItem> catalogue;
    boost::serialization::singleton<CSigNoConfig>::get_const_instance().GetSignals(catalogue);
    for (const SigNoItem& item : catalogue) AddSignalRow(item.SigId, item.Signal);
    // The count column stays blank until this timer fires and Rebuild writes the numbers.
    ScheduleRebuild();
    return TRUE;
}

void CStaringPlateOverviewDlg::AddSignalRow(int32_t sig_id, int32_t signal)
{
    const int row = m_signals->InsertItem(m_signals->GetItemCount(),
                                          XStr::ASC2UNC(QuoApi::GetTASignalName(static_cast<uint16_t>(sig_id))));
    m_signals->SetItemText(row, 1, XStr::ASC2UNC(QuoApi::GetTASignalString(static_cast<uint16_t>(signal))));
    // Rebuild looks counts up by this number, so SigNoKey has to agree with StaringSignalKey,
    // under which m_counts files the signals.
    m_signals->SetItemData(row, static_cast<DWORD_PTR>(SigNoKey(sig_id, signal)));
}

// Setting a timer again under the same id restarts it, so several calls within 200 ms end in one
// rebuild.
void CStaringPlateOverviewDlg::ScheduleRebuild() { SetTimer(kRebuildTimer, kRebuildMs, nullptr); }

void CStaringPlateOverviewDlg::Rebuild()
{
    XTASignalData data;
    // The group is worked out anew for each rebuild and must be set before the read.
    data.m_nGroup = StaringSignalGroup(QuoApi::MarketExist(16));
    data.ReadTASignalData();
    m_counts.Rebuild(data.m_vSignals);
    for (int row = 0; row < m_signals->GetItemCount(); ++row) {
        const auto key = static_cast<int32_t>(m_signals->GetItemData(row));
        // A key without signals yields an empty list, so its row shows 0 and not an old count.
        m_signals->SetItemText(row, kCountColumn, std::to_wstring(m_counts.Count(key)).c_str());
    }
    // The symbol list keeps its row count until the next click; its rows show the rebuilt signals.
    m_symbols->Invalidate();
}

void CStaringPlateOverviewDlg::SelectSignalRow(int row)
{
    // A click beside the rows arrives with item -1; the earlier selection then stays.
    if (row < 0 || row >= m_signals->GetItemCount()) return;
    // The key changes before the rows are set up, because the control may ask for their text as
    // soon as they exist.
    m_currentKey = static_cast<int32_t>(m_signals->GetItemData(row));
    m_symbols->DeleteAllItems();
    const int count = m_counts.Count(m_currentKey);
    if (count == 0) return;
    // The flag suppresses the control's own repaint; the Invalidate below does it once for the
    // whole list.
    m_symbols->SetItemCountEx(count, LVSICF_NOINVALIDATEALL);
    // Signals are filed oldest first, so the last row is the newest: with 5 signals, row 4 gets
    // the focus and is scrolled into view.
    m_symbols->SetItemState(count - 1, LVIS_FOCUSED, LVIS_FOCUSED);
    m_symbols->EnsureVisible(count - 1, FALSE);
    m_symbols->Invalidate();
}

const xtasignal_t* CStaringPlateOverviewDlg::CurrentSignal(int row) const
{
    const std::vector<xtasignal_t>& signals = m_counts.Signals(m_currentKey);
    // The range test is needed because a rebuild can leave fewer signals than the list has rows;
    // such rows get null. The pointer leads into m_counts and must not be kept across a Rebuild.
    return row >= 0 && row < static_cast<int>(signals.size()) ? &signals[static_cast<size_t>(row)] : nullptr;
}

std::wstring CStaringPlateOverviewDlg::SymbolCellText(int row, int column) const
{
    static constexpr StaringField kColumns[] = {StaringField::Time, StaringField::Name, StaringField::Period,
                                                StaringField::Value};
    const xtasignal_t* signal = CurrentSignal(row);
    return signal && column >= 0 && column < 4 ? StaringSignalText(*signal, kColumns[column]) : std::wstring();
}

void CStaringPlateOverviewDlg::OpenChart(int row)
{
    const xtasignal_t* signal = CurrentSignal(row);
    if (!signal) return;
    // Copied because the pointer leads into m_counts, which a rebuild clears.
    const xtasignal_t copy = *signal;
    PostSignalChart(m_target, kOpenChartCommand, copy);
}

BOOL CStaringPlateOverviewDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(staring_ids::kOverviewSignals) && hdr->code == NM_CLICK) {
        SelectSignalRow(reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem);
        return TRUE;
    }
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(staring_ids::kOverviewSymbols)) {
        if (hdr->code == LVN_GETDISPINFO) {
            const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
            // A row past the end of the rebuilt signals gets no text, yet the notification still
            // counts as handled.
            if (CurrentSignal(item.iItem)) FillDisplayText(hdr, SymbolCellText(item.iItem, item.iSubItem));
            return TRUE;
        }
        if (hdr->code == NM_DBLCLK) {
            OpenChart(reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CStaringPlateOverviewDlg::OnTimer(UINT_PTR id)
{
    if (id != kRebuildTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // A window timer repeats until it is killed; this makes each ScheduleRebuild run Rebuild once.
    KillTimer(kRebuildTimer);
    Rebuild();
}

// "关闭" only hides: the monitor keeps the window.
void CStaringPlateOverviewDlg::OnCancel() { ShowWindow(SW_HIDE); }
