// The frame's side of its pages: the page commands of the menu, run by the page frame, and what
// the views of the pages ask of the frame beyond its screen (messages to the other frames).
#include "app/pages/editor/page_manager_dlg.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/main_frame.h"

#include <boost/serialization/singleton.hpp>

namespace {
CFrameManager& frames() { return boost::serialization::singleton<CFrameManager>::get_mutable_instance(); }
}  // namespace

void CMainFrame::BroadcastSymbol(const symbol_info& symbol, unsigned char flag) { frames().BroadcastSymbol(this, symbol, flag); }

void CMainFrame::BroadcastForce(unsigned char value) { frames().BroadcastForce(this, value); }

void CMainFrame::BroadcastBlock(const block_info& block) { frames().BroadcastBlock(this, block); }

void CMainFrame::BroadcastShowStudy(const symbol_info& symbol, unsigned short period, const std::string& formula)
{
    frames().BroadcastShowStudy(nullptr, symbol, period, formula);
}

bool CMainFrame::RunPageCommand(UINT id)
{
    if (!m_pageFrame || id < 3702 || id > 3709 || id == 3704) return false;
    if (id <= 3705) SwitchEditingOn();
    switch (id) {
        case 3702: m_pageFrame->CreateCustomPage(); break;
        case 3703: m_pageFrame->DeletePage(m_pageFrame->GetCurrentPageName()); break;
        case 3706: m_pageFrame->SaveCurrentPage(); break;
        case 3707: m_pageFrame->SaveCurrentPageAs(); break;
        case 3708: m_pageFrame->ExportPage(); break;
        case 3709: m_pageFrame->ImportPage(); break;
        case 3705: {
            CPageManagerDlg manager(m_pageFrame.get(), this);
            manager.DoModal();
            break;
        }
        default: break;
    }
    CheckPageButtons(m_pageFrame->GetCurrentPageCmd());
    UpdatePageCaption();
    return true;
}
