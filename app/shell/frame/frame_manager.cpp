/*
 * Keeps the main frame and a flat array of sub-screen frames, and holds the sub-screen pointers a
 * second time in the monitors' records. ShowSubScreen splits a monitor's work area, makes a frame
 * for each rectangle and stores it in both places; CloseSubScreen and RemoveFrame clear both.
 * Sub-screen n is monitor n + 1, because monitor 0 is left to the main frame. The broadcasts run
 * through ForEachFrame, which holds the lock while it posts.
 */
#include "app/shell/frame/frame_manager.h"

#include "app/config/config.h"
#include "app/config/pages/settings_host.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/xmessage.h"
#include "platform/winui/app.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// What the settings pages ask of the frames, answered over the frame manager.
class FrameSettingsHost final : public CSettingsHost {
public:
    explicit FrameSettingsHost(CFrameManager& frames) : m_frames(frames) {}
    void RefreshFrames() override { m_frames.BroadcastRefresh(nullptr); }
    // Null skips no frame, so the main frame gets WM_CLOSE too.
    void CloseFrames() override { m_frames.BroadcastMessage(nullptr, WM_CLOSE, 0, 0); }
    SYSMonitor* GetSysMonitor() override { return m_frames.GetSysMonitor(); }
    void SaveUserFiles(CWnd* frame) override
    {
        if (auto* main = dynamic_cast<CMainFrame*>(frame)) main->SaveUserFiles();
    }

private:
    CFrameManager& m_frames;
};

}  // namespace

// ---- frames ----

CFrameManager::CFrameManager()
    : m_monitors(std::make_unique<SYSMonitor>()), m_settingsHost(std::make_unique<FrameSettingsHost>(*this))
{
    // The registry gets a bare pointer, so the destructor unregisters it before m_settingsHost
    // frees the host.
    CSettingsHost::Register(m_settingsHost.get());
}

CFrameManager::~CFrameManager() { CSettingsHost::Unregister(m_settingsHost.get()); }

void CFrameManager::Reset()
{
    // Only pointers are dropped: the frames are not owned here and none is destroyed. The settings
    // host stays registered.
    qen::lock::scoped_lock guard(m_lock);
    m_monitors = std::make_unique<SYSMonitor>();
    m_mainFrame = nullptr;
    m_frames.fill(nullptr);
}

void CFrameManager::SetMainFrame(CWnd* main)
{
    // Refreshed first, so that the split types below go into the current monitor records.
    m_monitors->Refresh();
    m_mainFrame = main;
    const auto& types = boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().MultiMonitorTypes;
    // Entry k of the setting belongs to monitor k + 1; a list longer than the monitors ends at the
    // first missing one.
    for (size_t k = 0; k < types.size(); ++k) {
        monitor_info_t* m = m_monitors->GetMonitor(static_cast<int>(k) + 1);
        if (!m) break;
        // The setting's 1, 2 and 3 become the codes SplitArea switches on: 12 side by side, 21 one
        // above the other, 22 four quarters. Anything else gives 0, the whole area.
        m->splitType = types[k] == 1 ? 12 : types[k] == 2 ? 21 : types[k] == 3 ? 22 : 0;
    }
}

int CFrameManager::GetSubScreenCount() const
{
    const int count = m_monitors->GetMonitorCount();
    // Three monitors give 2 sub-screens, ten give 8, and no monitor at all gives 0 rather than -1.
    return count == 0 ? 0 : std::min(count - 1, kMaxSubScreens);
}

CWnd* CFrameManager::GetFrame(int n, int i) const
{
    // Sub-screen 2, place 1 is at 2 * 4 + 1 = 9. Testing i by itself keeps a place of 4 from
    // reaching the next sub-screen's frames.
    const int at = n * kFramesPerScreen + i;
    return n >= 0 && i >= 0 && i < kFramesPerScreen && at < GetSubScreenCount() * kFramesPerScreen
               ? m_frames[static_cast<size_t>(at)]
               : nullptr;
}

std::vector<RECT> CFrameManager::SplitArea(const RECT& w, int split_type)
{
    // The far edges are mirrored from the midpoint so that the parts come out equal, which puts an
    // odd extent one pixel off: left 0 and right 1921 give mx 960 and a far edge of 1920.
    const LONG mx = (w.left + w.right) / 2, my = (w.top + w.bottom) / 2;
    switch (split_type) {
        case 12: return {{w.left, w.top, mx, w.bottom}, {mx, w.top, 2 * mx - w.left, w.bottom}};
        case 21: return {{w.left, w.top, w.right, my}, {w.left, my, w.right, 2 * my - w.top}};
        case 22:
            return {{w.left, w.top, mx, my},
                    {mx, w.top, 2 * mx - w.left, my},
                    {w.left, my, mx, 2 * my - w.top},
                    {mx, my, 2 * mx - w.left, 2 * my - w.top}};
        default: return {w};
    }
}

CWnd* CFrameManager::CreateNewFrame(int n, int i)
{
    CWinApp* app = AfxGetApp();
    if (!app) return nullptr;
    POSITION pos = app->GetFirstDocTemplatePosition();
    CDocTemplate* tmpl = pos ? app->GetNextDocTemplate(pos) : nullptr;
    if (!tmpl) return nullptr;
    POSITION doc_pos = tmpl->GetFirstDocPosition();
    auto* doc = dynamic_cast<CVelmorDoc*>(doc_pos ? tmpl->GetNextDoc(doc_pos) : nullptr);
    if (!doc) return nullptr;
    // The frames share this one document, so it must not delete itself when the last frame showing
    // it closes.
    doc->m_bAutoDelete = FALSE;
    // The document carries the place to CMainFrame::LoadFrame, which reads it while the frame is
    // being made; n + 1, because 0 means the main frame there. Both numbers are reset afterwards
    // so that they do not leak into a later frame.
    doc->m_screenIndex = n + 1;
    doc->m_slot = i;
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, dynamic_cast<CFrameWnd*>(m_mainFrame));
    doc->m_screenIndex = 0;
    doc->m_slot = 0;
    return frame;
}

void CFrameManager::PlaceFrame(CWnd* frame, const RECT& r)
{
    if (!frame || !frame->GetSafeHwnd()) return;
    frame->SetWindowPos(&CWnd::wndNoTopMost, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

bool CFrameManager::ShowSubScreen(int n)
{
    if (n < 0 || n >= GetSubScreenCount()) return false;
    qen::lock::scoped_lock guard(m_lock);
    monitor_info_t* m = m_monitors->GetMonitor(n + 1);
    if (!m) return false;
    const std::vector<RECT> rects = SplitArea(m->workRect, m->splitType);
    for (size_t i = 0; i < rects.size(); ++i) {
        // A filled place is only shown again, so the call can be repeated, also after a failure
        // that left the first places filled.
        if (CWnd* existing = GetFrame(n, static_cast<int>(i))) {
            existing->ShowWindow(SW_SHOWNORMAL);
            continue;
        }
        CWnd* frame = CreateNewFrame(n, static_cast<int>(i));
        if (!frame) return false;
        m_frames[static_cast<size_t>(n * kFramesPerScreen) + i] = frame;
        m->frames[i] = frame;
        PlaceFrame(frame, rects[i]);
    }
    return true;
}

void CFrameManager::CloseSubScreen(int n)
{
    if (n < 0 || n >= GetSubScreenCount()) return;
    qen::lock::scoped_lock guard(m_lock);
    monitor_info_t* m = m_monitors->GetMonitor(n + 1);
    if (!m) return;
    for (int i = 0; i < kFramesPerScreen; ++i) {
        if (!m->frames[i]) continue;
        // Posted, so the close is handled later: the frame's OnClose calls RemoveFrame, which
        // takes the lock held here and then finds the place already cleared.
        if (m->frames[i]->GetSafeHwnd()) m->frames[i]->PostMessage(WM_CLOSE);
        m->frames[i] = nullptr;
        m_frames[static_cast<size_t>(n * kFramesPerScreen + i)] = nullptr;
    }
}

void CFrameManager::RemoveFrame(CWnd* frame)
{
    qen::lock::scoped_lock guard(m_lock);
    const int limit = GetSubScreenCount() * kFramesPerScreen;
    for (int at = 0; at < limit; ++at) {
        // Index 9 goes back to monitor 9 / 4 + 1 = 3, place 9 % 4 = 1. A frame already removed
        // matches nothing, which lets OnClose and OnDestroy both call this.
        if (m_frames[static_cast<size_t>(at)] != frame) continue;
        m_frames[static_cast<size_t>(at)] = nullptr;
        m_monitors->SetMonitorFrame(at / kFramesPerScreen + 1, at % kFramesPerScreen, nullptr);
        return;
    }
}

// The callback runs with the lock held, so it should only post: a message sent to a frame could
// lead back into RemoveFrame, which takes the same lock. The main frame comes first, then the
// sub-screens in place order.
template <class Post>
void CFrameManager::ForEachFrame(CWnd* skip, Post post)
{
    qen::lock::scoped_lock guard(m_lock);
    if (m_mainFrame && m_mainFrame != skip) post(m_mainFrame);
    const int limit = GetSubScreenCount() * kFramesPerScreen;
    for (int at = 0; at < limit; ++at)
        if (CWnd* f = m_frames[static_cast<size_t>(at)]; f && f != skip) post(f);
}

void CFrameManager::BroadcastMessage(CWnd* skip, UINT message, WPARAM wp, LPARAM lp)
{
    ForEachFrame(skip, [&](CWnd* f) {
        if (f->GetSafeHwnd()) ::PostMessage(f->GetSafeHwnd(), message, wp, lp);
    });
}

void CFrameManager::BroadcastRefresh(CWnd* skip)
{
    ForEachFrame(skip, [](CWnd* f) { XMsgSender(f).PostRefresh(); });
}

void CFrameManager::BroadcastTemplatesChanged(CWnd* skip)
{
    ForEachFrame(skip, [](CWnd* f) { XMsgSender(f).PostTemplatesChanged(); });
}

void CFrameManager::BroadcastSymbol(CWnd* skip, const symbol_info& symbol, unsigned char flag)
{
    ForEachFrame(skip, [&](CWnd* f) { XMsgSender(f).PostSymbol(symbol, flag); });
}

void CFrameManager::BroadcastForce(CWnd* skip, unsigned char force)
{
    ForEachFrame(skip, [&](CWnd* f) { XMsgSender(f).PostForce(force); });
}

void CFrameManager::BroadcastBlock(CWnd* skip, const block_info& block)
{
    ForEachFrame(skip, [&](CWnd* f) { XMsgSender(f).PostBlock(block); });
}

void CFrameManager::BroadcastShowStudy(CWnd* skip, const symbol_info& symbol, unsigned short period,
                                       const std::string& formula)
{
    ForEachFrame(skip, [&](CWnd* f) {
        // Each frame gets a message object of its own, and Release follows only after Post has
        // been handed it.
        auto* msg = new XMessage(25);
        msg->AddParam(std::make_shared<XMsgParamSymbol>("Symbol", symbol));
        msg->AddParam(std::make_shared<XMsgParamUShort>("HisType", period));
        msg->AddParam(std::make_shared<XMsgParamString>("TA", formula));
        XMsgSender(f).Post(msg);
        msg->Release();
    });
}
