/*
 * Runs the composite refresh as modal steps over one owner: an optional history download, the
 * quote download and the refresh window. The symbol list is collected once and handed to both
 * downloads, which come first so that the computing finds their data.
 */
#include "app/blocks/combo_dialogs/combo_refresh_run.h"

#include "app/account/download_dlg.h"
#include "app/account/download_quote_dlg.h"
#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_refresh_dlg.h"
#include "app/blocks/combo_symbol.h"
#include "base/common/text_codec.h"
#include "platform/winui/resource.h"
#include "platform/winui/winctrl.h"

bool RunComboRefresh(CWnd* owner)
{
    // A block list that cannot be read also counts as 0 and ends here.
    if (GetComboBlockCount() == 0)
        return false;
    std::vector<symbol_info> symbols;
    GetComboDataSymbols(symbols);
    const HWND over = owner ? owner->GetSafeHwnd() : nullptr;
    // The question appears only while a refresh is pending. Answering no skips just the history
    // download; the quotes and the computing still run.
    if (TheComboSymbols().IsRefreshPending() &&
        ::MessageBox(over, L"本地日线数据可能不全，本功能需要使用完整的日线数据。\r\n现在是否下载？", L"下载日线数据",
                     MB_YESNO) == IDYES) {
        // Daily, weekly and monthly history; the window clears the pending flag when it closes.
        CDownloadDlg download(owner);
        download.SetMainMode(false);
        download.SetDataTypes({2, 3, 4});
        download.SetSymbols(symbols);
        download.SetTitle(qen::text::wide_to_gbk(L"下载自定义组合商品成份股历史数据"));
        download.DoModal();
    }
    CDownloadQuoteDlg quotes(owner);
    quotes.SetSymbols(symbols);
    quotes.DoModal();
    CComboSymbolRefreshDlg refresh(owner);
    refresh.DoModal();
    return true;
}
