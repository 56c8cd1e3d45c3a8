#include "app/pages/view_manager.h"

#include "app/pages/base_view.h"
#include "app/pages/containers/create_page_view.h"
#include "base/common/xstr.h"
#include "base/strutil.h"
#include "platform/winui/dialog.h"

#include <algorithm>

namespace {

// The view types of the class table (2 to 65 but 8, 15, 28, 34, 38 and 42): each names a view
// class of its own. Other types are plain views by rule.
bool names_a_class(uint16_t type)
{
    if (type < 2 || type > 65) return false;
    return type != 8 && type != 15 && type != 28 && type != 34 && type != 38 && type != 42;
}

// "<what>[VTYPE=<type>]" in a message box.
void creation_failed(const wchar_t* what, uint16_t type)
{
    CString text;
    text.Format(L"%s[VTYPE=%d]", what, static_cast<int>(type));
    AfxMessageBox(text, MB_OK);
}

}  // namespace

// The framework's own view classes; the other subsystems register theirs. The container bases
// (cells, stacked panes) are never made by type: only views derived from them are.
CViewManager::CViewManager() { m_classes[CCreatePageView::kViewType] = RUNTIME_CLASS(CCreatePageView); }

// The lock guards the tables and the id counter only: window calls made while it is held could
// come back here (a view going forgets itself), so none is made under it.

void CViewManager::SetMainFrame(CWnd* frame)
{
    qen::lock::scoped_lock guard(m_lock);
    if (GetMainFrame() || !frame) return;
    m_mainFrame = frame;
    m_mainFrameHandle = frame->GetSafeHwnd();
}

CWnd* CViewManager::GetMainFrame() const
{
    qen::lock::scoped_lock guard(m_lock);
    // A frame that is gone counts as none (its parked views went with it).
    return m_mainFrameHandle && ::IsWindow(static_cast<HWND>(m_mainFrameHandle)) ? m_mainFrame : nullptr;
}

void CViewManager::RegisterViewClass(uint16_t type, const CRuntimeClass* view_class)
{
    qen::lock::scoped_lock guard(m_lock);
    if (view_class) m_classes[type] = view_class;
    else m_classes.erase(type);
}

const CRuntimeClass* CViewManager::ClassOf(uint16_t type) const
{
    qen::lock::scoped_lock guard(m_lock);
    const auto it = m_classes.find(type);
    return it != m_classes.end() && names_a_class(type) ? it->second : RUNTIME_CLASS(CBaseView);
}

CBaseView* CViewManager::CreateView(std::string& name, uint16_t type, CWnd* parent, CWnd* owner_frame,
                                    CCreateContext* context)
{
    if (!name.empty()) {
        CBaseView* known = nullptr;
        {
            qen::lock::scoped_lock guard(m_lock);
            if (const auto it = m_views.find(name); it != m_views.end()) {
                if (type == 1 && it->second->GetSafeHwnd()) {
                    known = it->second;
                    m_parked.erase(std::remove(m_parked.begin(), m_parked.end(), known), m_parked.end());
                } else {
                    m_views.erase(it);
                }
            }
        }
        if (known) {
            known->SetParent(parent);
            return known;
        }
    }

    const CRuntimeClass* view_class = type == kNoClassType ? nullptr : ClassOf(type);
    CObject* object = view_class ? view_class->CreateObject() : nullptr;
    auto* view = dynamic_cast<CBaseView*>(object);
    if (!view) {
        delete object;
        creation_failed(L"创建视图对象失败", type);
        return nullptr;
    }
    if (view_class == RUNTIME_CLASS(CBaseView) && names_a_class(type)) view->SetStandInType(type);
    view->SetOwnerFrame(owner_frame);

    uint16_t id = 0;
    {
        qen::lock::scoped_lock guard(m_lock);
        id = m_nextId++;
    }
    // A child needs a live parent; a window that fails after it was made deletes its object.
    const bool created = parent && parent->GetSafeHwnd() &&
                         view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id, context);
    if (!created) {
        if (!parent || !parent->GetSafeHwnd()) delete view;
        creation_failed(L"创建视图失败", type);
        return nullptr;
    }

    name = qen::str::format("%s_%d", view_class->m_lpszClassName, static_cast<int>(static_cast<uint16_t>(id + 1)));
    {
        qen::lock::scoped_lock guard(m_lock);
        m_views[name] = view;
    }
    view->SetTitle(XStr::ASC2UNC(name));
    view->OnInitialUpdate();
    return view;
}

void CViewManager::ReleaseView(CWnd* window)
{
    if (auto* view = dynamic_cast<CBaseView*>(window)) {
        view->Deactivate();
        bool known = false;
        {
            qen::lock::scoped_lock guard(m_lock);
            const auto it = m_views.find(XStr::UNC2ASC(view->GetTitle()));
            known = it != m_views.end() && it->second == view;
        }
        if (known) {
            Park(view);
            return;
        }
    }
    if (window && window->GetSafeHwnd()) window->SendMessage(WM_CLOSE);
}

void CViewManager::Park(CBaseView* view)
{
    view->MoveWindow(0, 0, 0, 0, TRUE);
    view->EnableWindow(FALSE);
    view->SetParent(GetMainFrame());
    view->ShowWindow(SW_HIDE);
    {
        qen::lock::scoped_lock guard(m_lock);
        if (std::find(m_parked.begin(), m_parked.end(), view) == m_parked.end()) m_parked.push_back(view);
    }
    TrimParked();
}

void CViewManager::TrimParked()
{
    for (;;) {
        CBaseView* oldest = nullptr;
        {
            qen::lock::scoped_lock guard(m_lock);
            if (m_parked.size() <= kMaxParkedViews) return;
            oldest = m_parked.front();
            m_parked.pop_front();
        }
        // Its going removes its name (ForgetView).
        oldest->DestroyWindow();
    }
}

void CViewManager::ForgetView(CBaseView* view)
{
    qen::lock::scoped_lock guard(m_lock);
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (it->second == view) it = m_views.erase(it);
        else ++it;
    }
    m_parked.erase(std::remove(m_parked.begin(), m_parked.end(), view), m_parked.end());
}

bool CViewManager::IsParked(const CBaseView* view) const
{
    qen::lock::scoped_lock guard(m_lock);
    return std::find(m_parked.begin(), m_parked.end(), view) != m_parked.end();
}
