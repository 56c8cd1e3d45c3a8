/*
 * Runs a data download from a dialog. StartRun turns the chosen types, symbols and options into
 * one run for the engine; from then on a one-second timer and incoming events drive it. Events
 * reach the engine through a window message, while the timer shows progress and notices the end.
 * m_running guards both paths, and the button, completion and destruction all end a run through
 * StopRun. In main mode cancelling only hides the window, and the records and symbol list are
 * saved; otherwise the dialog closes and saves neither.
 */
#include "app/account/download_dlg.h"

#include "app/blocks/combo_symbol.h"
#include "app/shell/shell_messages.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "base/strutil.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

constexpr UINT_PTR kTick = 1;
constexpr UINT kTickMs = 1000;
constexpr uint8_t kAllStatuses = 15;
constexpr UINT kCheckImages = 222;

CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }


struct tree_type {
    uint8_t type;
    const wchar_t* text;
};
// The byte is stored as the tree item's data and comes back through CheckedTypes as the type for
// the engine; the text is only for show. The rows appear in this order.
constexpr tree_type kTreeTypes[] = {{2, L"日线数据"},    {3, L"周线数据"},    {4, L"月线数据"},
                                    {5, L"1分钟线数据"}, {6, L"5分钟线数据"}, {8, L"当日分时"}};

void RegisterDownloadTemplate()
{
    static std::once_flag once;
    // The constructor calls this for each dialog, but the template is registered only once in the
    // process.
    std::call_once(once, [] {
        using D = CDownloadDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"盘后数据下载";
        t.cx = 330;
        t.cy = 236;
        t.items = {
            dlg::LText(L"下载数据类型", -1, 8, 6, 100, 10),
            dlg::Control(L"", D::kTypeTree, WC_TREEVIEW,
                         TVS_CHECKBOXES | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | WS_BORDER | WS_TABSTOP, 8,
                         18, 130, 110),
            dlg::GroupBox(L"股票范围", -1, 146, 4, 176, 124),
            dlg::Control(L"", D::kSymbolList, WC_LISTVIEW, LVS_LIST | WS_BORDER | WS_TABSTOP, 152, 16, 112, 90),
            dlg::PushButton(L"添加", D::kAdd, 270, 16, 46, 14),
            dlg::PushButton(L"删除", D::kDelete, 270, 34, 46, 14),
            dlg::PushButton(L"清空", D::kClear, 270, 52, 46, 14),
            dlg::AutoCheckBox(L"所有A股", D::kAllShares, 152, 110, 60, 10),
            dlg::AutoCheckBox(L"所有期货", D::kAllFutures, 216, 110, 60, 10),
            dlg::AutoCheckBox(L"开始日期", D::kStartDateBox, 8, 134, 50, 10),
            dlg::Control(L"", D::kStartDate, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, 60, 132, 70, 13),
            dlg::AutoCheckBox(L"重新下载", D::kRestart, 140, 134, 60, 10),
            dlg::AutoCheckBox(L"检查修复", D::kCheckRepair, 206, 134, 60, 10),
            dlg::LText(L"说明:当重新下载被勾选,系统会删除历史数据重新完成下载。\n"
                       L"交易日下午4点后下载速度快，请尽量在此时间后下载数据。",
                       -1, 8, 150, 314, 20),
            dlg::LText(L"", D::kStatus, 8, 174, 314, 10),
            dlg::Control(L"", D::kProgress, PROGRESS_CLASS, WS_BORDER, 8, 188, 314, 10),
            dlg::DefPushButton(L"开始", D::kStartStop, 210, 214, 54, 14),
            dlg::PushButton(L"隐藏", IDCANCEL, 268, 214, 54, 14),
        };
        RegisterDialogTemplate(t);
    });
}

std::string UserFolder() { return XPath::GetUserPath(); }

}  // namespace


CDownloadDlg::CDownloadDlg(CWnd* parent, download_services* services, _DownloadInfo* records)
    : CDialog(kTemplate, parent),
      m_services(services ? *services : ClientDownloadServices()),
      m_records(records ? *records : UserDownloadRecords()),
      m_engine(m_services, m_records),
      m_receiver(this)
{
    // The base class was given only the template's id, so the template has to be registered before
    // the window is created from it.
    RegisterDownloadTemplate();
    MapCommand(kStartStop, &CDownloadDlg::OnStartStop);
    MapCommand(kAllShares, &CDownloadDlg::OnRangeBox);
    MapCommand(kAllFutures, &CDownloadDlg::OnRangeBox);
    MapCommand(kStartDateBox, &CDownloadDlg::OnStartDateBox);
    MapCommand(kAdd, &CDownloadDlg::OnAdd);
    MapCommand(kDelete, &CDownloadDlg::OnDelete);
    MapCommand(kClear, &CDownloadDlg::OnClear);
}

// The event manager was given a pointer to a member of this object, so it has to let go before
// that member is destroyed. StopRun does this at the end of a run; this covers a dialog that goes
// away without it.
CDownloadDlg::~CDownloadDlg() { EventMan().RemoveReceiver(&m_receiver); }

BOOL CDownloadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_title.empty())
        SetWindowText(qen::text::gbk_to_wide(m_title).c_str());
    SetDlgItemText(IDCANCEL, m_main_mode ? L"隐藏" : L"退出");
    m_engine.SetItemNos({104, 105, 107, 108, 212, 216});

    FillTypeTree();

    m_rows.Attach(static_cast<CListCtrl*>(GetDlgItem(kSymbolList)),
                  [this](const symbol_info& s) { return m_services.GetSymbolName(s); });
    // Symbols handed in replace the saved list altogether: neither its rows nor its box states are
    // loaded then. They are used up here.
    if (!m_symbols.empty()) {
        for (const symbol_info& s : m_symbols)
            m_rows.Add(s);
        m_symbols.clear();
    } else {
        m_rows.Load(LoadSymbolList(UserFolder(), "DownloadSymbols"), this, kAllShares, kAllFutures);
    }

    // Matches the start date box, which begins unticked; OnStartDateBox enables both when it is
    // ticked.
    GetDlgItem(kStartDate)->EnableWindow(FALSE);
    GetDlgItem(kRestart)->EnableWindow(FALSE);
    // The same choice of market as in RunSymbols, so the label fits what the box will download.
    if (!QuoApi::MarketExist(1) && QuoApi::MarketExist(16))
        SetDlgItemText(kAllShares, L"所有商品");
    if (!QuoApi::MarketExist(5)) {
        GetDlgItem(kAllFutures)->ShowWindow(SW_HIDE);
        // The saved list may have ticked this box. Left ticked while hidden, it would keep the
        // symbol list disabled with no way for the user to change that.
        CheckDlgButton(kAllFutures, BST_UNCHECKED);
    }
    // Comes after the boxes have their final state, because setting them in code sends no click
    // that would call it.
    OnRangeBox();
    return TRUE;
}

void CDownloadDlg::FillTypeTree()
{
    m_typeTree.SubclassDlgItem(kTypeTree, this);
    // The program's check-box pictures (13 pixels each, white shows through); without them the
    // tree draws its own boxes.
    if (m_checkImages.Create(kCheckImages, 13, 1, RGB(255, 255, 255)))
        m_typeTree.SetImageList(&m_checkImages, TVSIL_STATE);
    const HTREEITEM root = m_typeTree.InsertItem(L"所有类型");
    m_typeTree.SetItemData(root, 0);
    for (const tree_type& t : kTreeTypes) {
        // An empty m_types offers all the types. With 2 and 8 requested, for example, only the
        // daily and the intraday rows appear, both ticked.
        if (!m_types.empty() && std::find(m_types.begin(), m_types.end(), t.type) == m_types.end())
            continue;
        const HTREEITEM item = m_typeTree.InsertItem(t.text, root);
        m_typeTree.SetItemData(item, t.type);
        // The types a feature asks for are what it needs downloaded: offered ticked.
        if (!m_types.empty())
            m_typeTree.SetCheck(item, TRUE);
    }
    m_typeTree.Expand(root, TVE_EXPAND);
    m_types.clear();
}

void CDownloadDlg::OnRangeBox() { ApplyRangeRule(this); }

void CDownloadDlg::OnStartDateBox()
{
    const BOOL on = IsDlgButtonChecked(kStartDateBox) == BST_CHECKED;
    GetDlgItem(kStartDate)->EnableWindow(on);
    GetDlgItem(kRestart)->EnableWindow(on);
}

void CDownloadDlg::OnAdd()
{
    for (const symbol_info& s : PickSymbols(this, L"添加下载品种"))
        m_rows.Add(s);
}

void CDownloadDlg::OnDelete() { m_rows.RemoveSelected(); }

void CDownloadDlg::OnClear() { m_rows.Clear(); }

// The two boxes add up: with both ticked the futures markets follow the shares. The user's own
// rows count only when neither is ticked, in line with the list being disabled otherwise. The
// result is empty when a ticked box finds no market, and StartRun then refuses the run.
std::vector<symbol_info> CDownloadDlg::RunSymbols() const
{
    std::vector<symbol_info> out;
    auto append = [&out](const std::vector<symbol_info>& more) { out.insert(out.end(), more.begin(), more.end()); };
    if (IsDlgButtonChecked(kAllShares) == BST_CHECKED) {
        if (QuoApi::MarketExist(1)) {
            // Each section gets its own vector, so append never adds an earlier section's symbols
            // a second time.
            for (const uint16_t section : {257, 258, 261, 267, 272, 513, 514, 520, 523, 527}) {
                std::vector<symbol_info> symbols;
                QuoApi::GetSectionSymbolInfoVector(symbols, section, kAllStatuses);
                append(symbols);
            }
        } else if (QuoApi::MarketExist(16)) {
            std::vector<symbol_info> symbols;
            QuoApi::GetMarketSymbolInfoVector(symbols, 16, kAllStatuses);
            append(symbols);
        }
    }
    if (IsDlgButtonChecked(kAllFutures) == BST_CHECKED) {
        for (const uint8_t market : {5, 6, 7, 8, 9, 11}) {
            std::vector<symbol_info> symbols;
            QuoApi::GetMarketSymbolInfoVector(symbols, market, kAllStatuses);
            append(symbols);
        }
    }
    if (IsDlgButtonChecked(kAllShares) != BST_CHECKED && IsDlgButtonChecked(kAllFutures) != BST_CHECKED)
        out = m_rows.Symbols();
    return out;
}

// Walks only the children of the root, so the root row, whose data is 0, never becomes a type even
// when it is ticked.
std::vector<uint8_t> CDownloadDlg::CheckedTypes() const
{
    std::vector<uint8_t> types;
    for (HTREEITEM item = m_typeTree.GetChildItem(m_typeTree.GetRootItem()); item;
         item = m_typeTree.GetNextSiblingItem(item)) {
        if (m_typeTree.GetCheck(item))
            types.push_back(static_cast<uint8_t>(m_typeTree.GetItemData(item)));
    }
    return types;
}

void CDownloadDlg::OnStartStop()
{
    if (m_running)
        StopRun();
    else
        StartRun();
}

// All the checks come before Begin, so a refused start leaves the engine, the button and m_running
// untouched.
void CDownloadDlg::StartRun()
{
    CDownloadEngine::run_t run;
    if (!m_services.IsConnected()) {
        MessageBox(L"没有连接到行情主站！");
        return;
    }
    if (IsDlgButtonChecked(kStartDateBox) == BST_CHECKED) {
        SYSTEMTIME picked{};
        static_cast<CDateTimeCtrl*>(GetDlgItem(kStartDate))->GetTime(&picked);
        run.start = qen::xdate(picked.wYear, static_cast<uint8_t>(picked.wMonth), static_cast<uint8_t>(picked.wDay));
        // Read only together with the date: the restart box keeps its tick when it is disabled,
        // and that tick must not count without a start date.
        run.restart = IsDlgButtonChecked(kRestart) == BST_CHECKED;
    }
    run.check_repair = IsDlgButtonChecked(kCheckRepair) == BST_CHECKED;
    run.symbols = RunSymbols();
    if (run.symbols.empty()) {
        MessageBox(L"没有需要下载的股票，请选择股票范围！");
        return;
    }
    run.types = CheckedTypes();
    if (run.types.empty()) {
        MessageBox(L"没有需要下载的数据类型，请选择下载数据类型！");
        return;
    }
    m_engine.Begin(run);
    SetDlgItemText(kStatus, m_engine.GetStatus().c_str());
    PostInfoText(this, m_engine.GetStatus());
    SetDlgItemText(kStartStop, L"停止");
    m_running = true;
    for (const int kind : {1119, 1108, 1120, 1121, 1122})
        m_receiver.Subscribe(kind);
    // The receiver is subscribed and added before the first Step, so answers to the first requests
    // find it in place.
    EventMan().AddReceiver(&m_receiver);
    auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(kProgress));
    // Needs the total of the run that Begin has just set up.
    bar->SetRange32(0, m_engine.GetTotal());
    bar->SetPos(0);
    m_engine.Step();
    SetTimer(kTick, kTickMs);
}

// Does nothing when no run is on, so OnDestroy can call it without asking. The flag drops first,
// which makes OnTimer and OnReceiveEvent ignore whatever still comes in.
void CDownloadDlg::StopRun()
{
    if (!m_running)
        return;
    m_running = false;
    SetDlgItemText(kStartStop, L"开始");
    m_engine.Stop();
    // Removed before the queue is cleared, so that the manager cannot put new events into a queue
    // just emptied.
    EventMan().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
    KillTimer(kTick);
    if (m_main_mode) {
        m_records.Save();
        SaveSymbolList();
    }
}

void CDownloadDlg::SaveSymbolList() const
{
    // Save takes a non-const window but only reads the two boxes from it, hence the cast.
    m_rows.Save(UserFolder(), "DownloadSymbols", const_cast<CDownloadDlg*>(this), kAllShares, kAllFutures);
}

void CDownloadDlg::ShowProgress()
{
    SetDlgItemText(kStatus, m_engine.GetStatus().c_str());
    static_cast<CProgressCtrl*>(GetDlgItem(kProgress))->SetPos(m_engine.GetDone());
    PostInfoText(this, m_engine.GetStatus());
}

void CDownloadDlg::OnTimer(UINT_PTR id)
{
    // Also sends on a tick that was already queued when StopRun killed the timer, so a stopped run
    // cannot complete.
    if (id != kTick || !m_running) {
        CDialog::OnTimer(id);
        return;
    }
    ShowProgress();
    if (m_engine.Tick())
        CompleteRun();
}

void CDownloadDlg::CompleteRun()
{
    static_cast<CProgressCtrl*>(GetDlgItem(kProgress))->SetPos(m_engine.GetTotal());
    SetDlgItemText(kStatus, L"下载完毕");
    PostInfoText(this, std::wstring(L"下载完毕"));
    // Must come before the message box below: a modal box keeps handling messages, and a live
    // timer could enter CompleteRun again behind it.
    StopRun();
    // A run that lost answers has not brought the day's data whole: the mark would claim it had.
    if (m_engine.GetTimeouts() == 0)
        WriteTradeDateMark();
    MessageBox(L"盘后数据下载已经完成！");
}

void CDownloadDlg::WriteTradeDateMark() const
{
    if (!m_main_mode)
        return;
    qen::xdate date;
    // Without a trade date the old mark stays as it is.
    if (!m_services.GetMarketTradeDate(2, date))
        return;
    const std::string path = XPath::CombinePath(XPath::GetMainPath(), "Tip.ini");
    // Padded with zeros to eight digits. The text and the path are both widened for the
    // wide-character call.
    const std::wstring value = qen::text::utf8_to_wide(qen::str::format("%08u", date.get_date()));
    ::WritePrivateProfileString(L"TradeDate", L"Date", value.c_str(), qen::text::utf8_to_wide(path).c_str());
}

void CDownloadDlg::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    // Takes one event for each window message. An event that arrives after a stop is still popped,
    // but then dropped.
    if (!m_receiver.PopEvent(evt) || !evt || !m_running)
        return;
    m_engine.OnEvent(*evt);
}

LRESULT CDownloadDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    // Handled in the window procedure, so the engine gets its events on the window's own thread,
    // the same one that runs the timer.
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

void CDownloadDlg::OnCancel()
{
    // The main window only hides: a run goes on behind it.
    if (m_main_mode)
        ShowWindow(SW_HIDE);
    else
        CDialog::OnCancel();
}

void CDownloadDlg::OnDestroy()
{
    // The order matters. The run ends while the controls StopRun writes to still exist. The main
    // window then saves its list even when no run was on, since StopRun saves only after a run.
    // Forget comes after that, because saving emptied rows would wipe the stored list.
    StopRun();
    if (m_main_mode)
        SaveSymbolList();
    else  // the composite symbols' members have been fetched as far as the user let it go
        boost::serialization::singleton<ComboSymbol>::get_mutable_instance().SetRefreshPending(false);
    m_rows.Forget();
    CDialog::OnDestroy();
}
