// The view base's input: in-process messages by code, data events by kind, the mouse wheel and
// the messages to the view's group and frame.
#include "app/config/config.h"
#include "app/pages/base_view.h"
#include "app/pages/page_owner.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "dmc/dmc_events.h"

#include <boost/serialization/singleton.hpp>

#include <cstdlib>

namespace {

// The setting is read again on every call, so PostSymbolToGroup and PostForceToGroup follow its
// current value at each post.
bool symbol_sync_on()
{
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().MMSymbolSync != 0;
}

}  // namespace

// The two application messages are taken here, before CView's message map, and answered with 0;
// everything else goes on to CView. For QEN_XWM_XMESSAGE the lParam is an XMessage pointer that
// carries one reference for this window, which is why CCellView::OnMessage adds a reference for
// each cell it posts to.
LRESULT CBaseView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_XMESSAGE) {
        if (auto* msg = reinterpret_cast<XMessage*>(lp)) {
            // OnMessage only borrows the pointer. The Release that follows may end the message, so
            // a handler that wants to keep it needs a reference of its own.
            OnMessage(msg);
            msg->Release();  // the post's reference, also for a refused message
        }
        return 0;
    }
    if (message == QEN_XWM_RECEIVE_EVENT) {
        DrainEvents();
        return 0;
    }
    return CView::WindowProc(message, wp, lp);
}

void CBaseView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CView::OnActivateView(activate, activate_view, deactive_view);
    // The splitter around the view frames the active cell.
    if (CWnd* parent = GetParent()) parent->SendMessage(0x0466, activate ? 1 : 0, reinterpret_cast<LPARAM>(this));
}

// ---- events ----

void CBaseView::DrainEvents()
{
    // One notification handles at most kEventsPerDrain events, so that a burst cannot hold the
    // window's thread for long; what is left stays in the receiver for a later drain. An empty
    // pointer uses up a turn but is not dispatched.
    for (int i = 0; i < kEventsPerDrain; ++i) {
        EventPtr evt;
        if (!m_receiver->PopEvent(evt)) return;
        if (evt) DispatchEvent(evt);
    }
}

// The event must not be null, which DrainEvents checks. The kind alone picks the handler and
// nothing here verifies the object's class, so a handler that needs the fields has to cast, as
// OnLoginServerEvent does. Unlisted kinds are dropped without a trace.
void CBaseView::DispatchEvent(const EventPtr& evt)
{
    switch (evt->kind()) {
        case 101: OnTcpClientEvent(evt); break;
        case 102: OnVersionCheckEvent(evt); break;
        case 103: OnServerListEvent(evt); break;
        case 105: OnLoginServerEvent(evt); break;
        case 107: OnLogoutEvent(evt); break;
        case 1101: OnMarketStatusEvent(evt); break;
        case 1102: OnMarketStatusUpdateEvent(evt); break;
        case 1123: OnMarketActionEvent(evt); break;
        case 1103: OnSectionTableEvent(evt); break;
        case 1104: OnSymbolTableEvent(evt); break;
        case 1105: OnStaMemoryEvent(evt); break;
        case 1106: OnNewMemoryEvent(evt); break;
        case 1107: OnMemoryRecoveryEvent(evt); break;
        case 1108: OnItemMemoryRecoveryEvent(evt); break;
        case 1109: OnTickRecoveryEvent(evt); break;
        case 1110: OnNewTickEvent(evt); break;
        case 1111: OnMinRecoveryEvent(evt); break;
        case 1112: OnNewMinEvent(evt); break;
        case 1117: OnAucRecoveryEvent(evt); break;
        case 1118: OnNewAucEvent(evt); break;
        case 1113: OnTmkRecoveryEvent(evt); break;
        case 1114: OnNewTmkEvent(evt); break;
        case 1125: OnShrStruRecoveryEvent(evt); break;
        case 1115: OnCloseHistoryEvent(evt); break;
        case 1116: OnHistoryRecoveryEvent(evt); break;
        case 1126: OnNewTaMemoryEvent(evt); break;
        case 1127: OnTaMemoryRecoveryEvent(evt); break;
        case 1129: OnTaTmkRecoveryEvent(evt); break;
        case 1128: OnNewTaTmkEvent(evt); break;
        case 1130: OnTaHistoryRecoveryEvent(evt); break;
        case 1132: OnNewTaSignalEvent(evt); break;
        case 1133: OnTaSignalRecoveryEvent(evt); break;
        case 1134: OnTaItemMemoryRecoveryEvent(evt); break;
        case 1136: OnF10RecoveryEvent(evt); break;
        case 1137: OnNewBlockEvent(evt); break;
        case 1138: OnBlockRankingTopEvent(evt); break;
        case 1139: OnSymbolBlockRankingEvent(evt); break;
        case 20002: OnItemNoSortEvent(evt); break;
        case 20003: OnAsynCalcResultEvent(evt); break;
        case 3201: OnNewCloudItemEvent(evt); break;
        case 3202: OnNewCloudItemMinBaseEvent(evt); break;
        case 3203: OnCloudItemHistoryEvent(evt); break;
        default: break;
    }
}

void CBaseView::OnLoginServerEvent(const EventPtr& evt)
{
    // The cast gives null when the object is of another class, and such an event is ignored. Only
    // connection kind 0x85 with flag 0 leads to a force message; other logins pass without effect.
    const auto* login = dynamic_cast<const dm_evt_login_svr_recovery*>(evt.get());
    if (login && login->conn_kind == 0x85 && login->flag == 0) PostForceToSelf();
}

// The event's content is not looked at: its arrival alone triggers the force message.
void CBaseView::OnStaMemoryEvent(const EventPtr&) { PostForceToSelf(); }

// The sender is built on this view, not on m_ownerFrame, so the message is meant for this view
// alone. It carries 1, where the group posts in this class carry 0.
void CBaseView::PostForceToSelf() { XMsgSender(this).PostForce(1); }

// ---- in-process messages ----

bool CBaseView::AcceptsGroup(const XMessage* msg)
{
    // Group 0 is a wildcard on both sides. A view in group 3 takes messages tagged 3 or 0 and
    // refuses one tagged 5, while a view in group 0 takes every tag.
    if (!msg) return false;
    const int group = GetGroupId();
    return group == 0 || msg->GetTag2() == 0 || msg->GetTag2() == group;
}

// Parameters are fetched by position and type, and each result is tested before use, so a message
// with a missing or differently typed parameter is dropped silently. A new code must read its
// parameters in the order in which the sender packs them.
void CBaseView::OnMessage(XMessage* msg)
{
    if (!AcceptsGroup(msg)) return;
    switch (msg->GetCode()) {
        case 1:
            if (const auto* p = msg->GetParamAs<XMsgParamULong>(0)) OnCommand(static_cast<UINT>(p->GetValue()));
            return;
        case 3:
            if (const auto* p = msg->GetParamAs<XMsgParamSymbol>(0)) ChangeSymbol(p->GetValue());
            return;
        case 5:
            if (const auto* p = msg->GetParamAs<XMsgParamUShort>(0)) ChangeHistoryType(p->GetValue());
            return;
        case 6:
            if (const auto* p = msg->GetParamAs<XMsgParamDividenMode>(0)) ChangeDividenMode(p->GetValue());
            return;
        case 7: {
            const auto* formula = msg->GetParamAs<XMsgParamString>(0);
            const auto* window = msg->GetParamAs<XMsgParamInt>(1);
            // Both parameters must be there; a formula without its window number does nothing.
            if (formula && window) ShowFormula(formula->GetValue(), window->GetValue());
            return;
        }
        case 8:
            if (const auto* p = msg->GetParamAs<XMsgParamString>(0)) OnFormulaChanged(p->GetValue());
            return;
        case 9:
            // Only the exact value 1 passes true; 0, 2 and any other byte pass false.
            if (const auto* p = msg->GetParamAs<XMsgParamByte>(0)) RequestData(p->GetValue() == 1);
            return;
        case 10:
            if (const auto* p = msg->GetParamAs<XMsgParamULong>(0)) OnQuickBarCommand(p->GetValue());
            return;
        case 14:
            if (const auto* p = msg->GetParamAs<XMsgParamBlock>(0)) OnBlockChanged(p->GetValue());
            return;
        case 20:
            if (const auto* p = msg->GetParamAs<XMsgParamItemPair>(0)) ChangeScatterItems(p->GetValue().first, p->GetValue().second);
            return;
        case 23: OnSkinChanged(); return;
        case 24: {
            const auto* period = msg->GetParamAs<XMsgParamUShort>(0);
            const auto* start = msg->GetParamAs<XMsgParamDateTime>(1);
            const auto* end = msg->GetParamAs<XMsgParamDateTime>(2);
            // The period and both ends of the interval are needed together; if one is missing, the
            // view stays as it is.
            if (period && start && end) ShowInterval(period->GetValue(), start->GetValue(), end->GetValue());
            return;
        }
        case 25: {
            const auto* symbol = msg->GetParamAs<XMsgParamSymbol>(0);
            const auto* period = msg->GetParamAs<XMsgParamUShort>(1);
            const auto* formula = msg->GetParamAs<XMsgParamString>(2);
            if (symbol && period && formula) ShowStudy(symbol->GetValue(), period->GetValue(), formula->GetValue());
            return;
        }
        case 26: OnTemplatesChanged(); return;
        // Codes without a case reach OnOtherMessage as the whole message, already past the group
        // check, so a derived view can add codes without repeating that check.
        default: OnOtherMessage(msg); return;
    }
}

// ---- the wheel pages through the screen's symbols ----

BOOL CBaseView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // One wheel notch is 120, and the division truncates toward zero: a delta of 240 gives 2
    // steps, -120 gives -1, and 60 gives 0 and pages nothing.
    const int steps = delta / 120;
    for (int i = 0; i < std::abs(steps); ++i) {
        // A positive delta means the wheel was turned away from the user, which moves back in the
        // list.
        if (steps > 0) PrevSymbol();
        else NextSymbol();
    }
    // PrevSymbol and NextSymbol post only the symbol, so the force message follows here, once for
    // the whole turn however many steps it had.
    PostForceToGroup(0);
    return CView::OnMouseWheel(flags, delta, point);
}

// ---- to the group and the frame ----

void CBaseView::PostSymbolToGroup(const symbol_info& symbol, int flag)
{
    // The view's own group id goes into the sender, so other groups in the frame can refuse the
    // symbol in AcceptsGroup. The broadcast through the page owner comes second, and only when
    // there is an owner and symbol sync is switched on.
    XMsgSender(m_ownerFrame, 0, GetGroupId()).PostSymbol(symbol, static_cast<unsigned char>(flag));
    if (CPageOwner* owner = PageOwnerOf(m_ownerFrame); owner && symbol_sync_on())
        owner->BroadcastSymbol(symbol, static_cast<unsigned char>(flag));
}

void CBaseView::PostForceToGroup(int value)
{
    // The value is cut to one byte, here and in the broadcast, so only 0 to 255 arrive unchanged.
    XMsgSender(m_ownerFrame).PostForce(static_cast<unsigned char>(value));
    if (CPageOwner* owner = PageOwnerOf(m_ownerFrame); owner && symbol_sync_on())
        owner->BroadcastForce(static_cast<unsigned char>(value));
}

int CBaseView::PostViewCommand(UINT id)
{
    // Both bounds are accepted: 4401 and 6000 are posted, 4400 and 6001 are not. The result
    // doubles as a key handler's answer, where 0 leaves the key unconsumed.
    if (id < 4401 || id > 6000) return 0;
    XMsgSender(m_ownerFrame).PostCommand(id);
    return 1;
}

int CBaseView::PostQuoteListCommand()
{
    // 4201 lies below the range that PostViewCommand accepts, so it has to be posted directly.
    XMsgSender(m_ownerFrame).PostCommand(4201);
    return 1;
}

int CBaseView::RefreshGroup()
{
    PostForceToGroup(0);
    return 1;
}
