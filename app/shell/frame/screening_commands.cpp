/*
 * Opens one modal screening dialog per command id, and gives the condition screening a function
 * through which it can start a quote download.
 */
#include "app/shell/frame/screening_commands.h"

#include "app/account/download_quote_dlg.h"
#include "app/alerts/dialogs/study_sel_symbol_dlg.h"
#include "app/alerts/yun_plan_sel_dlg.h"
#include "app/alerts/yun_sel_symbol_dlg.h"

namespace velmor {

void RunQuoteDownload(CWnd* parent, std::vector<symbol_info> symbols, std::vector<uint16_t> items)
{
    CDownloadQuoteDlg download(parent);
    download.SetSymbols(std::move(symbols));
    download.SetItemNos(std::move(items));
    download.DoModal();
}

bool RunScreeningCommand(CWnd* frame, UINT id)
{
    switch (id) {
    case 1102: {
        CStudySelSymbolDlg dialog(frame, nullptr);
        // Has to be set before DoModal, which blocks until the dialog closes. The dialog passes
        // its symbols and items through this function and need not know the download window.
        dialog.SetQuoteDownload(RunQuoteDownload);
        dialog.DoModal();
        return true;
    }
    case 1110: {
        CYunSelSymbolDlg dialog(frame, nullptr);
        dialog.DoModal();
        return true;
    }
    case 1111: {
        CYunPlanSelDlg dialog(frame, nullptr);
        dialog.DoModal();
        return true;
    }
    default: return false;
    }
}

}  // namespace velmor
