// The view factory: the one place where views are made, by view type, and given back. A view gets
// the next window id (from 59648) and a unique name ("<class>_<id + 1>") under which the factory
// knows it; a request naming a known view with type 1 takes that same view back. A given-back
// view is parked, hidden and disabled, under the main frame rather than destroyed; the oldest
// parked views are destroyed once more than kMaxParkedViews wait. The view classes of the other
// subsystems register themselves by type; a type whose class is not registered yet gets a plain
// view that keeps the type for the layout file.
#pragma once

#include "base/lock.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

class CBaseView;
class CWnd;
struct CCreateContext;
struct CRuntimeClass;

class CViewManager {
public:
    static constexpr uint16_t kFirstWindowId = 0xE900;
    static constexpr size_t kMaxParkedViews = 32;
    // The type that names no class: asking for it fails.
    static constexpr uint16_t kNoClassType = 28;

    CViewManager();

    // Keeps the first frame given while it lives; later calls change nothing until it is gone.
    void SetMainFrame(CWnd* frame);
    CWnd* GetMainFrame() const;

    // The class of a view type (of the table of types 2 to 65); views made for the type from
    // then on are of that class.
    void RegisterViewClass(uint16_t type, const CRuntimeClass* view_class);

    // A view of the type inside the parent, or null (after a message box). An empty name asks
    // for a new view and receives its name; a known name with type 1 takes that view back.
    CBaseView* CreateView(std::string& name, uint16_t type, CWnd* parent, CWnd* owner_frame, CCreateContext* context);
    // Parks a factory view; closes any other window.
    void ReleaseView(CWnd* window);
    // Called by a view whose window goes: the factory forgets it.
    void ForgetView(CBaseView* view);

    size_t GetViewCount() const { return m_views.size(); }
    size_t GetParkedCount() const { return m_parked.size(); }
    bool IsParked(const CBaseView* view) const;
    // The next window id (tests start a run of ids from a known point).
    void SetNextWindowId(uint16_t id) { m_nextId = id; }

private:
    const CRuntimeClass* ClassOf(uint16_t type) const;
    void Park(CBaseView* view);
    // Destroys the oldest parked views past the bound.
    void TrimParked();

    CWnd* m_mainFrame = nullptr;
    void* m_mainFrameHandle = nullptr;
    std::map<uint16_t, const CRuntimeClass*> m_classes;
    std::map<std::string, CBaseView*> m_views;
    std::deque<CBaseView*> m_parked;  // oldest first
    uint16_t m_nextId = kFirstWindowId;
    mutable qen::lock::spin_lock m_lock;
};
