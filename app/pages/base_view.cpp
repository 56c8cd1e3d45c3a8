// The view base: construction, life cycle, symbol registration and the settings of the VIEW
// element.
#include "app/pages/base_view.h"

#include "app/config/color_scheme.h"
#include "app/config/config_xml.h"
#include "app/pages/page_frame.h"
#include "app/pages/page_owner.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CBaseView, CView)

namespace {
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }
}  // namespace

CBaseView::CBaseView()
    : m_receiver(std::make_unique<CEventReceiver>(this)), m_schemeName(single<ColorScheme>().GetName())
{
}

// The header only forward-declares CEventReceiver; its unique_ptr needs the complete type here.
CBaseView::~CBaseView() = default;

// ---- owner and group ----

bool CBaseView::IsInMainFrame() const
{
    const CPageOwner* owner = PageOwnerOf(m_ownerFrame);
    return owner ? owner->IsMainScreen() : true;
}

bool CBaseView::IsPageEditMode() const
{
    const CPageOwner* owner = PageOwnerOf(m_ownerFrame);
    const CPageFrame* frame = owner ? owner->GetPageFrame() : nullptr;
    return frame && frame->GetEditMode();
}

int CBaseView::GetScreenIndex() const
{
    const CPageOwner* owner = PageOwnerOf(m_ownerFrame);
    return owner ? owner->GetScreenIndex() : 0;
}

// Group 0 means none. The call climbs through directly nested views, and each view on the way
// keeps what it finds: with an outer view in group 3 and two inner ones at 0, asking the innermost
// sets both to 3. If all are 0 nothing is kept, and the next call asks again.
int CBaseView::GetGroupId()
{
    if (m_groupId != 0) return m_groupId;
    if (auto* around = dynamic_cast<CBaseView*>(GetParent())) {
        // A view inside a container follows the container's group from then on.
        if (const int group = around->GetGroupId(); group != 0) m_groupId = group;
    }
    return m_groupId;
}

uint16_t CBaseView::GetStoredViewType() { return m_standInType != 0 ? m_standInType : GetViewType(); }

// ---- life cycle ----

int CBaseView::OnCreate(LPCREATESTRUCT cs) { return CView::OnCreate(cs) == -1 ? -1 : 0; }

void CBaseView::Activate()
{
    // InitOnce runs at the first activation only; the steps below repeat each time, since
    // Deactivate undoes the subscriptions and registrations but leaves m_initDone set.
    if (!m_initDone) {
        InitOnce();
        m_initDone = true;
    }
    RecalcLayout();
    SubscribeEvents();
    ChangeSymbol(single<CSymbolManager>().GetCurrentSymbol(GetScreenIndex()));
    // Through the view's own queue: the data are asked for and the scheme read again once the
    // activation (and that of the page's other views) has finished.
    const XMsgSender self(this);
    self.PostForce(1);
    self.PostRefresh();
}

void CBaseView::Deactivate()
{
    UnsubscribeEvents();
    UnregisterAll();
}

// The cleanup is done here and not in the destructor, because the virtual calls still reach the
// overrides of derived classes and the window handle is still there for emptying the queue.
void CBaseView::OnDestroy()
{
    FreeBackBuffer();
    UnsubscribeEvents();
    UnregisterAll();
    ReleaseQueuedMessages();
    single<CViewManager>().ForgetView(this);
    CView::OnDestroy();
}

void CBaseView::ReleaseQueuedMessages()
{
    // Each queued message carries a counted XMessage in lParam. Once the window is gone nobody
    // would handle it, so its reference is given back here.
    MSG msg{};
    while (::PeekMessage(&msg, m_hWnd, QEN_XWM_XMESSAGE, QEN_XWM_XMESSAGE, PM_REMOVE))
        if (msg.lParam) reinterpret_cast<XMessage*>(msg.lParam)->Release();
}

void CBaseView::UnsubscribeEvents()
{
    // The receiver leaves the event manager first, so that no new event is queued after the queue
    // has been cleared.
    single<CEventMan>().RemoveReceiver(m_receiver.get());
    m_receiver->ClearSubscriptions();
    m_receiver->ClearQueue();
}

// ---- registration for server push ----

bool CBaseView::RegisterSymbols(const std::vector<symbol_info>& symbols)
{
    // The request gets the new list together with the previous one. On failure the previous list
    // stays on record, so that UnregisterAll still names what was last accepted.
    if (!m_registrant.RequestRegisterSymbol(symbols, m_registeredSymbols)) return false;
    m_registeredSymbols = symbols;
    return true;
}

bool CBaseView::RegisterCloudItems(const std::vector<clouditem_info>& items)
{
    if (!m_registrant.RequestRegisterCloudItem(items, m_registeredCloudItems)) return false;
    m_registeredCloudItems = items;
    return true;
}

void CBaseView::UnregisterAll()
{
    // A list whose request fails is kept, and a later call tries it again, for example OnDestroy
    // after Deactivate.
    if (m_registrant.RequestUnregisterSymbol(m_registeredSymbols)) m_registeredSymbols.clear();
    if (m_registrant.RequestUnregisterCloudItem(m_registeredCloudItems)) m_registeredCloudItems.clear();
}

// ---- symbol and full view ----

void CBaseView::ChangeSymbol(const symbol_info& symbol)
{
    // Market and code alone decide; setting the same symbol again does not mark the data as
    // requested.
    if (symbol.market == m_symbol.market && symbol.code == m_symbol.code) return;
    m_symbol = symbol;
    m_dataRequested = true;
}

void CBaseView::AppendCurrentSymbol(std::vector<symbol_info>& symbols)
{
    // Only market 0 together with an empty code counts as no symbol, so callers may get an empty
    // list back.
    if (m_symbol.market != 0 || !m_symbol.code.empty()) symbols.push_back(m_symbol);
}

// Takes the command path, so overrides of the command handlers take part: 4208 leads through
// OnCommandMaximize to MaximizeView, 4209 through OnCommandRestore to RestoreView.
void CBaseView::RequestFullView(bool on) { OnCommand(on ? 4208u : 4209u); }

void CBaseView::MaximizeView()
{
    // The new message starts with a reference of its creator, which the Release after posting
    // gives up.
    auto* msg = new XMessage(11);
    msg->AddParam(std::make_shared<XMsgParamView>("View", this));
    XMsgSender(m_ownerFrame).Post(msg);
    msg->Release();
}

void CBaseView::RestoreView()
{
    auto* msg = new XMessage(12);
    msg->AddParam(std::make_shared<XMsgParamView>("View", this));
    XMsgSender(m_ownerFrame).Post(msg);
    msg->Release();
}

// ---- settings ----

bool CBaseView::LoadSettings(const SettingsNode& node)
{
    // A node without children leaves the members as they are and counts as success.
    if (node.empty()) return true;
    const auto stored_type = config_xml::number_attribute<uint16_t>(node, "ViewType", 0);
    m_groupId = config_xml::number_attribute<uint16_t>(node, "GroupID", 0);
    m_workMode = config_xml::number_attribute<int>(node, "WorkMode", 0);
    m_foldType = config_xml::number_attribute<int>(node, "FoldType", 0);
    m_defaultActive = config_xml::number_attribute<uint16_t>(node, "DefaultActive", 0) != 0;
    // SetStandInType has to be called before this, otherwise the node is not kept for writing
    // back.
    if (m_standInType != 0) m_standInSettings = std::make_unique<SettingsNode>(node);
    return stored_type == GetStoredViewType();
}

bool CBaseView::SaveSettings(SettingsNode& node)
{
    if (m_standInSettings) {
        node = *m_standInSettings;
        return true;
    }
    config_xml::set_attribute(node, "ViewType", std::to_string(GetStoredViewType()));
    // Cut to 16 bits to match the reading in LoadSettings: a group of 65537 would be written as 1.
    config_xml::set_attribute(node, "GroupID", std::to_string(static_cast<uint16_t>(m_groupId)));
    config_xml::set_attribute(node, "WorkMode", std::to_string(m_workMode));
    config_xml::set_attribute(node, "FoldType", std::to_string(m_foldType));
    config_xml::set_attribute(node, "DefaultActive", m_defaultActive ? "1" : "0");
    return true;
}
