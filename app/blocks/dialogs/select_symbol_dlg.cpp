/*
 * Lets the user reach symbols through a tab, then a range or block row, then a virtual list. A tab
 * change runs FillRangeList, a newly selected row runs LoadRangeSymbols, and ShowSymbols stores
 * the symbols and their texts, from which GetSymbolText answers the list's requests. Three routes
 * feed m_result: the selected rows in OnOK, the keyboard wizard in PreTranslateMessage and a
 * posted message in WindowProc. The last two add their symbol and then call OnOK, so it stands
 * ahead of the selected rows.
 */
#include "app/blocks/dialogs/select_symbol_dlg.h"

#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/blocks/key_wizard/wizard_keys.h"
#include "app/config/config.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>

#include <cwchar>
#include <mutex>

namespace {

using D = CSelectSymbolDlg;

void RegisterSelectSymbolTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"个股添加";
        t.cx = 300;
        t.cy = 214;
        t.items = {
            dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 6, 4, 288, 14),
            dlg::Control(L"", D::kRanges, WC_LISTVIEW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                         6, 20, 96, 164),
            dlg::Control(L"", D::kSymbols, WC_LISTVIEW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER |
                             WS_TABSTOP,
                         106, 20, 188, 164),
            dlg::LText(L"", D::kCount, 6, 194, 120, 10),
            dlg::PushButton(L"选择全部", D::kSelectAll, 130, 192, 50, 14),
            dlg::DefPushButton(L"确定", IDOK, 186, 192, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 244, 192, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

int ProductKind() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetSysConfig().Product; }

CTabCtrl* Tabs(const CWnd* dlg) { return static_cast<CTabCtrl*>(dlg->GetDlgItem(D::kTabs)); }
CListCtrl* List(const CWnd* dlg, int id) { return static_cast<CListCtrl*>(dlg->GetDlgItem(id)); }

}  // namespace

CSelectSymbolDlg::CSelectSymbolDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterSelectSymbolTemplate();
    MapCommand(kSelectAll, &CSelectSymbolDlg::OnSelectAll);
}

BOOL CSelectSymbolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_caption.empty())
        SetWindowText(m_caption.c_str());
    // Several symbols can be chosen (Ctrl, Shift) in either mode; only "选择全部" needs the flag.
    CListCtrl* symbols = List(this, kSymbols);
    if (!m_multi)
        GetDlgItem(kSelectAll)->ShowWindow(SW_HIDE);
    // A report list shows no rows without a column, so both lists get theirs before the first
    // fill.
    List(this, kRanges)->InsertColumn(0, L"", LVCFMT_LEFT, 130);
    symbols->InsertColumn(0, L"", LVCFMT_LEFT, 240);

    std::vector<std::string> categories;
    BlockApi::GetCategoryList(categories);
    m_categories = PickerCategories(categories, ProductKind());
    CTabCtrl* tabs = Tabs(this);
    tabs->InsertItem(0, L"分类");
    // Tab 0 is the fixed one, so a category sits one place after its index: tab 3 stands for
    // m_categories[2].
    for (size_t i = 0; i < m_categories.size(); ++i)
        tabs->InsertItem(static_cast<int>(i + 1), qen::text::gbk_to_wide(m_categories[i]).c_str());
    tabs->SetCurSel(0);
    // SetCurSel sends no TCN_SELCHANGE, so the first fill is called by hand.
    FillRangeList();
    return TRUE;
}

// Keeps row numbers usable as indexes: on tab 0 a row indexes m_ranges, on the category tabs
// m_blocks. LoadRangeSymbols relies on this.
void CSelectSymbolDlg::FillRangeList()
{
    CListCtrl* ranges = List(this, kRanges);
    ranges->DeleteAllItems();
    m_blocks.clear();
    const int tab = Tabs(this)->GetCurSel();
    if (tab <= 0) {
        // The ranges are built on the first visit and kept while the dialog lives; blocks are
        // fetched again on each tab change.
        if (m_ranges.empty())
            m_ranges = BuildRangeItems();
        for (size_t i = 0; i < m_ranges.size(); ++i)
            ranges->InsertItem(static_cast<int>(i), qen::text::gbk_to_wide(m_ranges[i].name).c_str());
    } else if (static_cast<size_t>(tab) <= m_categories.size()) {
        const std::string& category = m_categories[static_cast<size_t>(tab - 1)];
        // Category names are held in GBK, so the UTF-8 literal is converted first; compared as it
        // stands it would not match.
        if (category == XStr::UTF82GBK("申万二级行业")) {
            // Every level-1 industry's children, parents in store order.
            std::vector<block_info> parents;
            BlockApi::GetBlockList(XStr::UTF82GBK("申万行业"), parents, false);
            for (const block_info& parent : parents)
                BlockApi::GetBlockChildren(parent, m_blocks);
        } else {
            BlockApi::GetBlockList(category, m_blocks, false);
        }
        for (size_t i = 0; i < m_blocks.size(); ++i)
            ranges->InsertItem(static_cast<int>(i), qen::text::gbk_to_wide(m_blocks[i].name).c_str());
    }
    // The symbols shown belonged to a row that is gone now, so the right list stays empty until a
    // new row is selected.
    ShowSymbols({});
}

void CSelectSymbolDlg::LoadRangeSymbols(int row)
{
    if (row < 0)
        return;
    // A row past the end of its vector gives an empty list, while a negative one has already
    // returned and left the list as it was.
    const auto index = static_cast<size_t>(row);
    if (Tabs(this)->GetCurSel() <= 0)
        ShowSymbols(index < m_ranges.size() ? RangeSymbols(m_ranges[index]) : std::vector<symbol_info>{});
    else
        ShowSymbols(index < m_blocks.size() ? BlockSymbols(m_blocks[index]) : std::vector<symbol_info>{});
}

// m_symbols and m_texts get the same length and order before the control learns the new count,
// because from then on it may ask for the text of any row below that count.
void CSelectSymbolDlg::ShowSymbols(std::vector<symbol_info> symbols)
{
    m_symbols = std::move(symbols);
    // Names are looked up once per fill; the list asks for rows as it shows them.
    m_texts.clear();
    m_texts.reserve(m_symbols.size());
    for (const symbol_info& s : m_symbols)
        m_texts.push_back(qen::text::gbk_to_wide(QuoApi::GetSymbolName(s)));
    CListCtrl* list = List(this, kSymbols);
    // Emptied first: the old rows go with their selection in one step (not row by row), and the
    // new ones come as new rows, each asked for its text only when it is shown.
    list->SetItemCountEx(0, LVSICF_NOINVALIDATEALL);
    list->SetItemCountEx(static_cast<int>(m_symbols.size()), LVSICF_NOINVALIDATEALL);
    WriteCount();
}

void CSelectSymbolDlg::OnSelectAll()
{
    CListCtrl* list = List(this, kSymbols);
    // Index -1 applies the state to all rows in one call.
    list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    list->SetFocus();
    WriteCount();
}

void CSelectSymbolDlg::WriteCount()
{
    // The text needs at most 35 characters: two numbers of up to 11, 12 fixed characters and the
    // closing zero.
    wchar_t text[64];
    std::swprintf(text, 64, L"共 %d 只  已选择 %d 只", static_cast<int>(m_symbols.size()),
                  static_cast<int>(List(this, kSymbols)->GetSelectedCount()));
    SetDlgItemText(kCount, text);
}

void CSelectSymbolDlg::GetSymbolText(NMHDR* hdr) const
{
    LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0)
        return;
    // An element and a temporary in one conditional yield a copy, and the const reference keeps
    // that copy alive to the end of the method.
    const std::wstring& text = item.iItem >= 0 && static_cast<size_t>(item.iItem) < m_texts.size()
                                   ? m_texts[static_cast<size_t>(item.iItem)]
                                   : std::wstring();
    // One place is kept for the closing zero: with cchTextMax 4, "ABCDE" is shown as "ABC".
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::wmemcpy(item.pszText, text.data(), n);
    item.pszText[n] = 0;
}

BOOL CSelectSymbolDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (!hdr)
        return CDialog::OnNotify(wp, lp, result);
    if (hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        FillRangeList();
        return TRUE;
    }
    if (hdr->idFrom == static_cast<UINT_PTR>(kRanges) && hdr->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
        // A row may gain focus and selection in separate notifications. Going from none to focused
        // fails the test below, and going from focused to both passes it, so the symbols are
        // loaded once.
        const UINT wanted = LVIS_SELECTED | LVIS_FOCUSED;
        // Only a row that becomes the focused, selected one lists its symbols.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & wanted) == wanted &&
            (change->uOldState & wanted) != wanted)
            LoadRangeSymbols(change->iItem);
        return TRUE;
    }
    if (hdr->idFrom == static_cast<UINT_PTR>(kSymbols)) {
        if (hdr->code == LVN_GETDISPINFO) {
            GetSymbolText(hdr);
            return TRUE;
        }
        // A change of selection only refreshes the count and still goes on to the base class,
        // unlike the cases above that return TRUE.
        if (hdr->code == LVN_ITEMCHANGED)
            WriteCount();
    }
    return CDialog::OnNotify(wp, lp, result);
}

BOOL CSelectSymbolDlg::PreTranslateMessage(MSG* msg)
{
    // This runs before the focused control sees the key. A key that opens the wizard is used up
    // even when the wizard is cancelled.
    if (!OpensKeyWizard(m_hWnd, *msg))
        return CDialog::PreTranslateMessage(msg);
    CKeyWizzardDlg wizard(this, WizardFirstKey(msg->wParam));
    wizard.SetPostResult(false);
    // A chosen page or command is no symbol: the picker stays open.
    if (wizard.DoModal() == IDOK) {
        const symbol_info& chosen = wizard.GetResultSymbol();
        // Market 0 with a code still counts as a symbol; only market 0 together with an empty code
        // is turned away.
        if (chosen.market != 0 || !chosen.code.empty()) {
            m_result.push_back(chosen);
            OnOK();
        }
    }
    return TRUE;
}

LRESULT CSelectSymbolDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message != QEN_XWM_XMESSAGE)
        return CDialog::WindowProc(message, wp, lp);
    // Every message received is released, handled or not.
    if (auto* msg = reinterpret_cast<XMessage*>(lp)) {
        const auto* symbol = msg->GetCode() == 3 ? msg->GetParamAs<XMsgParamSymbol>(0) : nullptr;
        const bool take = symbol != nullptr;
        if (take)
            m_result.push_back(symbol->GetValue());
        // The symbol has been copied into m_result by now. Its pointer may not outlive the
        // message, so the code below tests take and not symbol.
        msg->Release();
        if (take)
            OnOK();
    }
    return 0;
}

void CSelectSymbolDlg::OnOK()
{
    CListCtrl* list = List(this, kSymbols);
    // The search begins after the given row, so -1 starts at the top. Rows are appended to
    // m_result, which may already hold a symbol from the wizard or a message.
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, LVNI_SELECTED)) {
        if (static_cast<size_t>(row) < m_symbols.size())
            m_result.push_back(m_symbols[static_cast<size_t>(row)]);
    }
    CDialog::OnOK();
}
