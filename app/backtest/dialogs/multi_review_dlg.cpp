/*
 * Lets the user choose indicators, symbols, a period, a range and money settings, and runs a
 * review of them in an XMultiStudyReviewTask. The shared state is m_params: it is loaded from the
 * interface config, edited directly by the list buttons, completed from the controls by
 * StoreSettings, then saved and handed to the task. The task reports back through a window message
 * that WindowProc passes to OnNotice, which drives the log, the progress display and m_active.
 * Showing and exporting results are disabled while m_active is set, and the dialog refuses to
 * close during a run.
 */
#include "app/backtest/dialogs/multi_review_dlg.h"

#include "app/backtest/dialogs/multi_review_result_dlg.h"
#include "app/backtest/dialogs/multi_review_setting.h"
#include "app/backtest/dialogs/multi_review_templates.h"
#include "app/backtest/dialogs/review_choices.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_explain_dlg.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/hot_key.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commdlg.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {
constexpr UINT kStudyImages = 137;
constexpr int kStudyImage = 2;

TAF_Manager& formulas() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }
CConfig& config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

// The name followed by the chart parameter values, as the indicator list shows it.
CString study_row_text(const std::string& name)
{
    std::wstring text = qen::text::gbk_to_wide(name);
    std::vector<double> values;
    // The values are printed without decimals, so 5 and 10 append " (5,10)"; a study without
    // parameters shows its bare name.
    formulas().GetStudyParams(name, kUsageKLine, values);
    if (!values.empty()) {
        text += L" (";
        for (size_t i = 0; i < values.size(); ++i) {
            CString value;
            value.Format(L"%.0f", values[i]);
            if (i > 0) text += L",";
            text += value.GetString();
        }
        text += L")";
    }
    return text.c_str();
}

// Preselects the folder the caller put in lParam.
int preselect_folder(HWND window, UINT event, LPARAM, LPARAM folder)
{
    // With TRUE as the wParam, BFFM_SETSELECTION takes a path string instead of an item list. The
    // selection can be set only once the window exists, hence the wait for BFFM_INITIALIZED.
    if (event == BFFM_INITIALIZED && folder) ::SendMessage(window, BFFM_SETSELECTION, TRUE, folder);
    return 0;
}
}  // namespace

CMultiStudyReviewDlg::CMultiStudyReviewDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterMultiReviewTemplates();
    // Loaded before the window exists, because OnInitDialog fills the lists and controls from
    // m_params.
    ReadMultiReviewSetting(config().GetInterfaceConfig().MultiStudyReview, m_params);
    m_task = std::make_unique<XMultiStudyReviewTask>();
}

CMultiStudyReviewDlg::~CMultiStudyReviewDlg() = default;

void CMultiStudyReviewDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kStudies, m_studies);
    DDX_Control(dx, kSymbols, m_symbols);
    DDX_Control(dx, kPeriod, m_periods);
    DDX_Control(dx, kAdjust, m_adjusts);
    DDX_Control(dx, kFuturesMode, m_futuresModes);
    DDX_Control(dx, kStartDate, m_startDate);
    DDX_Control(dx, kEndDate, m_endDate);
    DDX_Control(dx, kLog, m_log);
    DDX_Control(dx, kProgress, m_progressBar);
    DDX_Radio(dx, kByDates, m_rangeMode);
    DDX_Text(dx, kBarCount, m_barCount);
    DDX_Text(dx, kCapital, m_capital);
    DDX_Text(dx, kFee, m_fee);
    DDX_Check(dx, kOneMinute, m_oneMinute);
}

BOOL CMultiStudyReviewDlg::OnInitDialog()
{
    // Has to come first: the list, combo and date members used below are bound to their windows
    // through DoDataExchange.
    CDialog::OnInitDialog();
    if (m_images.Create(kStudyImages, 16, 1, RGB(255, 255, 255))) m_studies.SetImageList(&m_images, LVSIL_SMALL);
    m_studies.InsertColumn(0, L"", LVCFMT_LEFT, 120);
    m_symbols.InsertColumn(0, L"", LVCFMT_LEFT, 120);
    FillStudies();
    FillSymbols();
    FillReviewChoices(m_periods, ReviewPeriodChoices(), m_params.periodType);
    FillReviewChoices(m_adjusts, ReviewAdjustChoices(), m_params.adjustMode);
    m_futuresModes.ResetContent();
    const auto modes = ReviewFuturesModeTexts();
    for (size_t i = 0; i < modes.size(); ++i) m_futuresModes.InsertString(static_cast<int>(i), modes[i]);
    // futuresMode counts from 1 and the combo rows from 0, so mode 1 selects row 0; StoreSettings
    // adds the 1 back.
    m_futuresModes.SetCurSel(m_params.futuresMode - 1);
    // No separate mode is stored: a non-zero bar count means the range is given by count, zero
    // means by dates. StoreSettings clears the unused side to keep this readable.
    m_rangeMode = m_params.barCount != 0 ? kRangeCount : kRangeDates;
    if (m_rangeMode == kRangeDates) {
        ShowReviewDate(m_startDate, m_params.startDate);
        ShowReviewDate(m_endDate, m_params.endDate);
    }
    m_barCount = static_cast<UINT>(std::max(0, m_params.barCount));
    // The capital is edited in units of ten thousand and the fee in thousandths: 1000000 shows as
    // 100 and a rate of 0.0003 as 0.3. StoreSettings applies the inverse, so the two must change
    // together.
    m_capital = m_params.initialCapital / 10000;
    m_fee = m_params.feeRate * 1000;
    m_oneMinute = m_params.oneMinute != 0 ? 1 : 0;
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

BOOL CMultiStudyReviewDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kSelectStudy: OnSelectStudy(); return TRUE;
            case kRemoveStudies: OnRemoveStudies(); return TRUE;
            case kSetParams: OnSetParams(); return TRUE;
            case kEditFormula: OnEditFormula(); return TRUE;
            case kExplainFormula: OnExplainFormula(); return TRUE;
            case kSelectSymbols: OnSelectSymbols(); return TRUE;
            case kRemoveSymbols: OnRemoveSymbols(); return TRUE;
            case kStart: OnStartStop(); return TRUE;
            case kShowResults: OnShowResults(); return TRUE;
            case kExport: OnExport(); return TRUE;
            case kByDates:
            case kByCount:
                // The clicked radio has to be read into m_rangeMode first, since UpdateControls
                // decides from it which range inputs are enabled.
                UpdateData(TRUE);
                UpdateControls();
                return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

LRESULT CMultiStudyReviewDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == XMultiStudyReviewTask::NotifyMessage()) {
        // The notice is used only during this call. A message without one is dropped, yet still
        // counts as handled.
        if (lp) OnNotice(static_cast<int>(wp), *reinterpret_cast<const ReviewNotice*>(lp));
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

void CMultiStudyReviewDlg::OnNotice(int kind, const ReviewNotice& notice)
{
    switch (kind) {
        case XMultiStudyReviewTask::kStarted:
            m_active = true;
            UpdateControls();
            break;
        case XMultiStudyReviewTask::kFinished:
        case XMultiStudyReviewTask::kEnded:
            // Both ending notices release the result buttons and bring back the start caption, so
            // a stop that was already shown by OnStartStop is simply repeated.
            m_active = false;
            UpdateControls();
            break;
        case XMultiStudyReviewTask::kLog: AppendLog(notice.text); break;
        case XMultiStudyReviewTask::kProgress:
            m_progress = notice.value;
            m_progressBar.SetPos(notice.value);
            ShowProgress();
            break;
        case XMultiStudyReviewTask::kSize:
            // The size notice sets the bar's range and the total of the "3/20" style text;
            // progress notices then move the position within it.
            m_total = notice.value;
            m_progressBar.SetRange32(0, notice.value);
            ShowProgress();
            break;
        default: break;
    }
}

void CMultiStudyReviewDlg::AppendLog(const std::string& gbk_line)
{
    const int end = m_log.GetWindowTextLength();
    // An empty selection at the end makes ReplaceSel append; without it the new line would
    // overwrite whatever the user has selected or land at the caret.
    m_log.SetSel(end, end);
    m_log.ReplaceSel((qen::text::gbk_to_wide(gbk_line) + L"\r\n").c_str());
    m_log.SendMessage(EM_SCROLLCARET);
}

void CMultiStudyReviewDlg::ShowProgress()
{
    CString text;
    text.Format(L"%d/%d", m_progress, m_total);
    SetDlgItemText(kProgressText, text);
}

void CMultiStudyReviewDlg::UpdateControls()
{
    m_startDate.EnableWindow(m_rangeMode == kRangeDates);
    m_endDate.EnableWindow(m_rangeMode == kRangeDates);
    GetDlgItem(kBarCount)->EnableWindow(m_rangeMode == kRangeCount);
    SetDlgItemText(kStart, m_active ? L"终止评测" : L"开始评测");
    // The results belong to the worker while it runs.
    GetDlgItem(kShowResults)->EnableWindow(!m_active);
    GetDlgItem(kExport)->EnableWindow(!m_active);
}

void CMultiStudyReviewDlg::FillStudies()
{
    m_studies.DeleteAllItems();
    m_studyRows.clear();
    for (const std::string& name : m_params.indicators) {
        TAF_StudyPtr study;
        // A name whose formula is not found stays in m_params.indicators but gets no row. The row
        // number is taken from m_studyRows before the name is pushed, which keeps list rows and
        // m_studyRows in step.
        if (!formulas().FindStudy(name, study)) continue;
        m_studies.InsertItem(static_cast<int>(m_studyRows.size()), study_row_text(name), kStudyImage);
        m_studyRows.push_back(name);
    }
    if (!m_studyRows.empty()) {
        // The last row is selected after each refill, so a newly added indicator is at once the
        // target of the parameter, edit and explain buttons.
        const int last = static_cast<int>(m_studyRows.size()) - 1;
        m_studies.SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CMultiStudyReviewDlg::FillSymbols()
{
    m_symbols.DeleteAllItems();
    // Unlike the studies, each symbol gets a row, so a row number is directly an index into
    // m_params.symbols; OnRemoveSymbols relies on that.
    for (size_t i = 0; i < m_params.symbols.size(); ++i)
        m_symbols.InsertItem(static_cast<int>(i), qen::text::gbk_to_wide(QuoApi::GetSymbolName(m_params.symbols[i])).c_str());
}

std::vector<int> CMultiStudyReviewDlg::SelectedRowsLastFirst(const CListCtrl& list) const
{
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    // Sorting through reverse iterators puts the highest row first. With rows 1 and 3 selected, 3
    // is erased before 1, so the index still to come has not shifted.
    std::sort(rows.rbegin(), rows.rend());
    return rows;
}

std::string CMultiStudyReviewDlg::SelectedStudy() const
{
    // With several rows selected the first one counts. No selection gives an empty name, which the
    // callers take as nothing to do.
    const int row = m_studies.GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 && row < static_cast<int>(m_studyRows.size()) ? m_studyRows[static_cast<size_t>(row)] : std::string();
}

void CMultiStudyReviewDlg::OnSelectStudy()
{
    CSelectStudyDlg picker(CSelectStudyDlg::kQuant, this);
    if (picker.DoModal() != IDOK) return;
    const std::string name = qen::text::wide_to_gbk(picker.GetStudyName());
    if (name.empty()) return;
    // Names are kept in GBK and held once; picking a listed indicator again adds nothing and only
    // refills the list.
    if (std::find(m_params.indicators.begin(), m_params.indicators.end(), name) == m_params.indicators.end())
        m_params.indicators.push_back(name);
    FillStudies();
}

void CMultiStudyReviewDlg::OnRemoveStudies()
{
    // A row stands for its name: names without a formula have no row, so rows and names differ.
    for (const int row : SelectedRowsLastFirst(m_studies)) {
        // The reference points into m_studyRows, which stays unchanged until FillStudies, so
        // erasing from the indicators cannot invalidate it.
        const std::string& name = m_studyRows[static_cast<size_t>(row)];
        std::erase(m_params.indicators, name);
    }
    FillStudies();
}

void CMultiStudyReviewDlg::OnRemoveSymbols()
{
    for (const int row : SelectedRowsLastFirst(m_symbols))
        if (row < static_cast<int>(m_params.symbols.size())) m_params.symbols.erase(m_params.symbols.begin() + row);
    FillSymbols();
}

void CMultiStudyReviewDlg::OnSelectSymbols()
{
    CSelectSymbolDlg picker(this);
    picker.SetCaption(L"选择股票");
    picker.SetMultiSelect();
    if (picker.DoModal() != IDOK) return;
    std::vector<symbol_info> chosen;
    picker.GetSelectedSymbols(chosen);
    // New symbols go to the end in the picker's order, and those already listed keep their place.
    for (const symbol_info& symbol : chosen)
        if (std::find(m_params.symbols.begin(), m_params.symbols.end(), symbol) == m_params.symbols.end())
            m_params.symbols.push_back(symbol);
    FillSymbols();
}

void CMultiStudyReviewDlg::OnSetParams()
{
    const std::string name = SelectedStudy();
    TAF_StudyPtr study;
    if (name.empty() || !formulas().FindStudy(name, study)) return;
    std::vector<double> values;
    formulas().GetStudyParams(name, kUsageKLine, values);
    CFormulaParamDlg dialog(this);
    dialog.SetStudy(study);
    dialog.SetParams(values, kUsageKLine, 0);
    dialog.EnableSave();
    if (dialog.DoModal() != IDOK) return;
    // Only an accepted dialog is announced to the owner frame; cancelling returns before this.
    XMsgSender(m_ownerFrame).PostFormulaChanged(name);
}

void CMultiStudyReviewDlg::OnEditFormula()
{
    const std::string name = SelectedStudy();
    TAF_StudyPtr study;
    if (name.empty() || !formulas().FindStudy(name, study)) return;
    CFormulaEditDlg editor(m_ownerFrame, this);
    editor.SetStudy(name);
    if (editor.DoModal() != IDOK) return;
    // An accepted edit may have changed the formulas, so the hot key items are rebuilt and the
    // user studies saved; cancelling skips both.
    boost::serialization::singleton<CHotKey>::get_mutable_instance().BuildFormulaItems();
    formulas().SaveUserStudies();
}

void CMultiStudyReviewDlg::OnExplainFormula()
{
    const std::string name = SelectedStudy();
    TAF_StudyPtr study;
    if (name.empty() || !formulas().FindStudy(name, study)) return;
    CFormulaExplainDlg explain(this);
    explain.SetReadOnly();
    explain.SetCaption((qen::text::gbk_to_wide(name) + L" - 指标公式说明").c_str());
    explain.SetText(qen::text::gbk_to_wide(study->explanation).c_str());
    explain.DoModal();
}

void CMultiStudyReviewDlg::OnStartStop()
{
    // A stop does not wait for the inputs to be valid.
    if (m_task->IsRunning()) {
        // m_active is cleared without waiting for the task's ending notice, so the button offers a
        // start again immediately.
        m_task->Stop();
        m_active = false;
        UpdateControls();
        return;
    }
    // A failed exchange ends here, before m_params, the stored settings or the task are touched.
    if (!UpdateData(TRUE)) return;
    if (m_params.indicators.empty()) {
        ::MessageBox(GetSafeHwnd(), L"请先选择指标", nullptr, MB_OK);
        return;
    }
    if (m_params.symbols.empty()) {
        ::MessageBox(GetSafeHwnd(), L"请先选择股票", nullptr, MB_OK);
        return;
    }
    // StoreSettings has to precede both the save and SetParams, as each takes m_params. Saving
    // before the start keeps the user's input even when Start fails.
    StoreSettings();
    SaveSettings();
    // The window, the parameters and the emptied log must be in place before Start: the task's
    // notices need a target, and clearing the log later could wipe its first lines.
    m_task->SetNotifyWindow(GetSafeHwnd());
    m_task->SetParams(m_params);
    m_log.SetWindowText(L"");
    if (!m_task->Start()) {
        CString error;
        m_task->GetLastError(error);
        ::MessageBox(GetSafeHwnd(), error, nullptr, MB_OK);
    }
    // This shows whatever m_active holds by now; the flag is raised by the kStarted notice, not by
    // Start's return value.
    UpdateControls();
}

void CMultiStudyReviewDlg::StoreSettings()
{
    ReviewParams& p = m_params;
    p.periodType = static_cast<uint16_t>(SelectedReviewChoice(m_periods, p.periodType));
    p.adjustMode = static_cast<uint8_t>(SelectedReviewChoice(m_adjusts, p.adjustMode));
    // Just one kind of range survives. By count, both dates become empty; by dates, the count
    // becomes 0, which is how OnInitDialog recognises the mode next time.
    if (m_rangeMode == kRangeCount) {
        p.startDate = p.endDate = qen::xdate();
        p.barCount = static_cast<int32_t>(m_barCount);
    } else {
        p.barCount = 0;
        p.startDate = PickedReviewDate(m_startDate);
        p.endDate = PickedReviewDate(m_endDate);
    }
    p.initialCapital = m_capital * 10000;
    p.feeRate = m_fee / 1000;
    p.oneMinute = m_oneMinute != 0 ? 1 : 0;
    // An empty selection is reported as -1, which max lifts to 0, so the stored mode is at least
    // 1.
    p.futuresMode = std::max(0, m_futuresModes.GetCurSel()) + 1;
}

// Runs on each start and after an export. Closing the dialog does not call it, so list changes
// made since then are not stored.
void CMultiStudyReviewDlg::SaveSettings()
{
    CInterfaceConfig& stored = config().GetInterfaceConfig();
    WriteMultiReviewSetting(m_params, stored.MultiStudyReview);
    stored.Save();
}

void CMultiStudyReviewDlg::OnShowResults()
{
    // The results stay with the task and are lent by pointer, as is m_params; both outlive the
    // modal dialog. Null means there is nothing to show.
    const std::vector<ReviewResult>* results = m_task->GetResults();
    if (!results) return;
    CMultiReviewResultDlg dialog(this);
    dialog.SetResults(results, &m_params);
    dialog.DoModal();
}

void CMultiStudyReviewDlg::OnExport()
{
    if (m_task->IsRunning()) return;
    // This string must live until SHBrowseForFolder returns, because the callback receives a raw
    // pointer to its characters.
    const std::wstring preselected = qen::text::gbk_to_wide(m_params.exportFolder);
    TCHAR name[MAX_PATH] = {};
    BROWSEINFO info{GetSafeHwnd(), nullptr, name, L"请选择文件导出位置",
                    BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE, preselect_folder,
                    preselected.empty() ? 0 : reinterpret_cast<LPARAM>(preselected.c_str()), 0};
    LPITEMIDLIST chosen = SHBrowseForFolder(&info);
    if (!chosen) return;
    TCHAR folder[MAX_PATH] = {};
    const bool known = SHGetPathFromIDList(chosen, folder) != FALSE;
    // The item list belongs to the caller and is freed before the path check, so a choice without
    // a file system path does not leak it.
    CoTaskMemFree(chosen);
    if (!known) return;
    m_task->ExportAll(folder);
    // The folder becomes the preselection of the next export. Controls are not read here, so
    // unsaved edits to the period, range or money inputs wait for the next start.
    m_params.exportFolder = qen::text::wide_to_gbk(folder);
    SaveSettings();
}

bool CMultiStudyReviewDlg::MayClose()
{
    // Asks the task itself rather than m_active, which OnStartStop clears as soon as a stop is
    // requested. The dialog owns the task and is its notify window, so it must remain until the
    // run has ended.
    if (!m_task->IsRunning()) return true;
    ::MessageBox(GetSafeHwnd(), L"评测中不能关闭窗口", nullptr, MB_OK);
    return false;
}

void CMultiStudyReviewDlg::OnOK()
{
    if (MayClose()) CDialog::OnOK();
}

void CMultiStudyReviewDlg::OnCancel()
{
    if (MayClose()) CDialog::OnCancel();
}
