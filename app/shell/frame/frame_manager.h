// The registry of the program's frames: the main frame on the first monitor and the frames of
// the sub-screens on the further monitors (at most 8 sub-screens of up to 4 frames each). It
// builds a sub-screen's frames through the document template, places them on the monitor's
// work area by its split type, closes them, and posts window messages and in-process message
// broadcasts to every frame but the sender.
#pragma once

#include "app/shell/sys_monitor.h"
#include "base/lock.h"
#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/winui/wnd.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CSettingsHost;

// Registers itself, when made, as the host of the settings pages.
class CFrameManager {
public:
    static constexpr int kMaxSubScreens = 8;
    static constexpr int kFramesPerScreen = 4;

    CFrameManager();
    ~CFrameManager();
    CFrameManager(const CFrameManager&) = delete;
    CFrameManager& operator=(const CFrameManager&) = delete;

    void lock() { m_lock.lock(); }
    void unlock() { m_lock.unlock(); }

    void SetMainFrame(CWnd* main);
    CWnd* GetMainFrame() const { return m_mainFrame; }
    int GetSubScreenCount() const;
    SYSMonitor* GetSysMonitor() { return m_monitors.get(); }
    bool ShowSubScreen(int n);
    void CloseSubScreen(int n);
    CWnd* GetFrame(int n, int i) const;
    void RemoveFrame(CWnd* frame);
    CWnd* CreateNewFrame(int n, int i);
    void PlaceFrame(CWnd* frame, const RECT& rect);
    // The rectangles of a work area split by a split type, in place order.
    static std::vector<RECT> SplitArea(const RECT& work, int split_type);

    void BroadcastMessage(CWnd* skip, UINT message, WPARAM wp, LPARAM lp);
    void BroadcastRefresh(CWnd* skip);
    void BroadcastTemplatesChanged(CWnd* skip);
    void BroadcastSymbol(CWnd* skip, const symbol_info& symbol, unsigned char flag);
    void BroadcastForce(CWnd* skip, unsigned char force);
    void BroadcastBlock(CWnd* skip, const block_info& block);
    void BroadcastShowStudy(CWnd* skip, const symbol_info& symbol, unsigned short period, const std::string& formula);

    // Forgets every frame and monitor (the start-up of a test).
    void Reset();

private:
    template <class Post>
    void ForEachFrame(CWnd* skip, Post post);

    qen::lock::spin_lock m_lock;
    std::unique_ptr<SYSMonitor> m_monitors;
    std::unique_ptr<CSettingsHost> m_settingsHost;
    CWnd* m_mainFrame = nullptr;
    std::array<CWnd*, kMaxSubScreens * kFramesPerScreen> m_frames{};
};
