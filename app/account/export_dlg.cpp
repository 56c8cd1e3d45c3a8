/*
 * Lets the user choose symbols, data types, a folder and an optional date span, and runs the
 * export from them. Start checks the choices, packs them into one job, hands it to the processor
 * and starts a timer that polls for messages. Stop is the common end, reached by the button, by a
 * finished export and by closing the window during a run. The chosen range is kept between
 * sessions in the "ExportSymbols" list of the user folder.
 */
#include "app/account/export_dlg.h"

#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"
#include "platform/winui/treectrl.h"

#include <mutex>

namespace {

constexpr UINT_PTR kPoll = 1;
constexpr uint8_t kAllStatuses = 15;

// The number becomes the tree item's data and later goes into the job's type list; the text is for
// display.
struct tree_type {
    uint8_t type;
    const wchar_t* text;
};
constexpr tree_type kTreeTypes[] = {
    {1, L"1分钟线数据"}, {2, L"5分钟线数据"}, {3, L"日线数据"}, {4, L"周线数据"}, {5, L"月线数据"}};

void RegisterExportTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CExportDataDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"数据导出";
        t.cx = 330;
        t.cy = 226;
        t.items = {
            dlg::LText(L"数据类型", -1, 8, 6, 100, 10),
            dlg::Control(L"", D::kTypeTree, WC_TREEVIEW, TVS_CHECKBOXES | WS_BORDER | WS_TABSTOP, 8, 18, 130, 100),
            dlg::GroupBox(L"品种范围", -1, 146, 4, 176, 114),
            dlg::Control(L"", kRangeList, WC_LISTVIEW, LVS_LIST | WS_BORDER | WS_TABSTOP, 152, 16, 112, 82),
            dlg::PushButton(L"添加", kRangeAdd, 270, 16, 46, 14),
            dlg::PushButton(L"删除", kRangeDelete, 270, 34, 46, 14),
            dlg::PushButton(L"清空", kRangeClear, 270, 52, 46, 14),
            dlg::AutoCheckBox(L"所有股票", D::kAllShares, 152, 102, 60, 10),
            dlg::AutoCheckBox(L"所有期货", D::kAllFutures, 216, 102, 60, 10),
            dlg::AutoCheckBox(L"设定日期", D::kDateBox, 8, 126, 50, 10),
            dlg::LText(L"开始日期", -1, 62, 126, 34, 10),
            dlg::Control(L"", D::kBegin, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, 98, 124, 70, 13),
            dlg::LText(L"结束日期", -1, 176, 126, 34, 10),
            dlg::Control(L"", D::kEnd, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, 212, 124, 70, 13),
            dlg::LText(L"数据目录:", -1, 8, 146, 40, 10),
            dlg::EditText(D::kFolder, 50, 144, 220, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::PushButton(L"浏览", D::kBrowse, 276, 143, 46, 14),
            dlg::LText(L"说明: 如果本地数据不全，请先下载数据。", D::kStatus, 8, 164, 314, 10),
            dlg::Control(L"", D::kProgress, PROGRESS_CLASS, WS_BORDER, 8, 178, 314, 10),
            dlg::DefPushButton(L"导出", D::kStartStop, 210, 204, 54, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 268, 204, 54, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// Takes the calendar date and drops the time of day. Month and day are at most 12 and 31, so the
// narrowing casts lose nothing.
qen::xdate PickedDate(CWnd* dialog, int id)
{
    SYSTEMTIME picked{};
    static_cast<CDateTimeCtrl*>(dialog->GetDlgItem(id))->GetTime(&picked);
    return qen::xdate(picked.wYear, static_cast<uint8_t>(picked.wMonth), static_cast<uint8_t>(picked.wDay));
}

}  // namespace

CExportDataDlg::CExportDataDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterExportTemplate();
    MapCommand(kStartStop, &CExportDataDlg::OnStartStop);
    MapCommand(kDateBox, &CExportDataDlg::OnDateBox);
    MapCommand(kBrowse, &CExportDataDlg::OnBrowse);
    // Both boxes share one handler, as the range rule is applied to the dialog as a whole.
    MapCommand(static_cast<UINT>(kAllShares), &CExportDataDlg::OnRangeBox);
    MapCommand(static_cast<UINT>(kAllFutures), &CExportDataDlg::OnRangeBox);
    MapCommand(static_cast<UINT>(kRangeAdd), &CExportDataDlg::OnAdd);
    MapCommand(static_cast<UINT>(kRangeDelete), &CExportDataDlg::OnDelete);
    MapCommand(static_cast<UINT>(kRangeClear), &CExportDataDlg::OnClear);
}

// The processor is stopped here as well, so that it is not left running when its owner goes away.
CExportDataDlg::~CExportDataDlg() { m_processor.Stop(); }

void CExportDataDlg::OnRangeBox() { ApplyRangeRule(this); }
void CExportDataDlg::OnAdd()
{
    // An empty pick adds nothing, so the rows stay as they were.
    for (const symbol_info& s : PickSymbols(this, L"添加品种"))
        m_rows.Add(s);
}
void CExportDataDlg::OnDelete() { m_rows.RemoveSelected(); }
void CExportDataDlg::OnClear() { m_rows.Clear(); }

BOOL CExportDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(kTypeTree));
    // The type travels with the item, so Start can read it back without relying on the item's text
    // or position.
    for (const tree_type& t : kTreeTypes)
        tree->SetItemData(tree->InsertItem(t.text), t.type);

    m_rows.Attach(static_cast<CListCtrl*>(GetDlgItem(kRangeList)),
                  [](const symbol_info& s) { return QuoApi::GetSymbolName(s); });
    // The boxes are adjusted when Load reports true. A restored box whose market is missing must
    // be cleared as well as disabled: left checked, it would make RangeSymbols ignore the rows,
    // and the user could not switch it off. This comes before ApplyRangeRule so that the rule runs
    // on the final states.
    if (m_rows.Load(LoadSymbolList(XPath::GetUserPath(), "ExportSymbols"), this, kAllShares, kAllFutures)) {
        if (!QuoApi::MarketExist(1)) {
            CheckDlgButton(kAllShares, BST_UNCHECKED);
            GetDlgItem(kAllShares)->EnableWindow(FALSE);
        }
        if (!QuoApi::MarketExist(5)) {
            CheckDlgButton(kAllFutures, BST_UNCHECKED);
            GetDlgItem(kAllFutures)->EnableWindow(FALSE);
        }
        ApplyRangeRule(this);
    }
    const std::string folder = XPath::CombinePath(XPath::GetUserPath(), "Export");
    // The default export folder is created on opening, so the path shown below is meant to exist
    // before the user starts.
    CreateFolderIfMissing(folder);
    SetDlgItemText(kFolder, qen::text::gbk_to_wide(folder).c_str());

    CheckDlgButton(kDateBox, BST_UNCHECKED);
    // The date fields start disabled to match the unchecked box; OnDateBox keeps the two in step
    // afterwards.
    GetDlgItem(kBegin)->EnableWindow(FALSE);
    GetDlgItem(kEnd)->EnableWindow(FALSE);
    // Repeated outside the block above, which is skipped when Load returns false.
    if (!QuoApi::MarketExist(5))
        GetDlgItem(kAllFutures)->EnableWindow(FALSE);
    return TRUE;
}

void CExportDataDlg::OnDateBox()
{
    const BOOL on = IsDlgButtonChecked(kDateBox) == BST_CHECKED;
    GetDlgItem(kBegin)->EnableWindow(on);
    GetDlgItem(kEnd)->EnableWindow(on);
}

void CExportDataDlg::OnBrowse()
{
    std::wstring folder;
    // When no folder is picked, the present text stays.
    if (PickFolder(this, L"请选择数据导出目录：", folder))
        SetDlgItemText(kFolder, folder.c_str());
}

// Builds the symbol list for the job. A checked box overrides the rows, which count when both
// boxes are off. With both boxes checked the symbols come in market order 2, 1, 5, 6, 7, 8, 9, 11.
std::vector<symbol_info> CExportDataDlg::RangeSymbols() const
{
    std::vector<symbol_info> out;
    auto append_market = [&out](uint8_t market) {
        std::vector<symbol_info> symbols;
        QuoApi::GetMarketSymbolInfoVector(symbols, market, kAllStatuses);
        out.insert(out.end(), symbols.begin(), symbols.end());
    };
    const bool shares = IsDlgButtonChecked(kAllShares) == BST_CHECKED;
    const bool futures = IsDlgButtonChecked(kAllFutures) == BST_CHECKED;
    if (shares) {
        append_market(2);
        append_market(1);
    }
    if (futures) {
        for (const uint8_t market : {5, 6, 7, 8, 9, 11})
            append_market(market);
    }
    if (!shares && !futures)
        out = m_rows.Symbols();
    return out;
}

void CExportDataDlg::OnStartStop()
{
    // One button serves both ways; m_running decides which, and Start and Stop change its caption.
    if (m_running)
        Stop();
    else
        Start();
}

// Folder, symbols and types are checked in this order, and each failed check returns before the
// caption, the timer or m_running is touched, so the dialog stays ready for another try.
void CExportDataDlg::Start()
{
    CString folder;
    GetDlgItemText(kFolder, folder);
    if (folder.IsEmpty()) {
        MessageBox(L"请选择数据导出目录！");
        return;
    }
    EXP_Processor::job_t job;
    job.symbols = RangeSymbols();
    if (job.symbols.empty()) {
        MessageBox(L"没有导出的股票，请选择股票范围！");
        return;
    }
    auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(kTypeTree));
    // The tree is flat, so walking the siblings of the root item reaches every type, and the job
    // lists them in tree order.
    for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
        if (tree->GetCheck(item))
            job.types.push_back(static_cast<uint8_t>(tree->GetItemData(item)));
    }
    if (job.types.empty()) {
        MessageBox(L"没有需要导出的数据类型，请选择导出数据类型！");
        return;
    }
    SetDlgItemText(kStatus, L"开始导出");
    PostInfoText(this, std::wstring(L"开始导出"));
    SetDlgItemText(kStartStop, L"停止");
    auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(kProgress));
    // One step for each symbol and type: 300 symbols with 3 types give a range of 900. The sizes
    // are read here, before the job is moved away below.
    bar->SetRange32(0, static_cast<int>(job.symbols.size() * job.types.size()));
    bar->SetPos(0);
    // The edit field holds wide text while the job takes its folder in GBK.
    job.folder = qen::text::wide_to_gbk(folder.GetString());
    // With the box off, begin and end keep the values a new job starts with.
    if (IsDlgButtonChecked(kDateBox) == BST_CHECKED) {
        job.begin = PickedDate(this, kBegin);
        job.end = PickedDate(this, kEnd);
    }
    // The job has to be in place before the processor starts; after the move the local job must
    // not be used again.
    m_processor.SetJob(std::move(job));
    m_running = true;
    m_processor.Start();
    SetTimer(kPoll, 1);
}

// Ends a run, whether it was finished or broken off. The processor is stopped before its summary
// is read for the status line, and the range is saved at this point too, not just when the window
// closes.
void CExportDataDlg::Stop()
{
    SetDlgItemText(kStartStop, L"导出");
    m_processor.Stop();
    KillTimer(kPoll);
    m_running = false;
    m_rows.Save(XPath::GetUserPath(), "ExportSymbols", this, kAllShares, kAllFutures);
    SetDlgItemText(kStatus, qen::text::gbk_to_wide(ToGbk("导出完毕 ") + m_processor.GetSummary()).c_str());
}

void CExportDataDlg::OnTimer(UINT_PTR id)
{
    if (id != kPoll) {
        CDialog::OnTimer(id);
        return;
    }
    // Each tick shows what the processor has to report; a true result means the run is over, and
    // Stop then also ends this timer.
    if (ShowPassMessage(this, m_processor, ToGbk("导出完毕")))
        Stop();
}

void CExportDataDlg::OnDestroy()
{
    // Stop writes to the button and the status line, so it has to run while the controls still
    // exist, before the base class handles the destruction.
    if (m_running)
        Stop();
    // Saved without regard to a run, so a range that was chosen but not exported is kept too. The
    // rows and boxes must be read before Forget is called.
    m_rows.Save(XPath::GetUserPath(), "ExportSymbols", this, kAllShares, kAllFutures);
    m_rows.Forget();
    CDialog::OnDestroy();
}
