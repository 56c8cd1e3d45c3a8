/*
 * Builds reference-counted messages and delivers them to one window. The Post methods pack their
 * values as typed parameters, PostNew puts these in an XMessage with the sender's tags, and Post
 * takes a reference for the target before handing over the pointer as lParam. The receiver drops
 * that reference, the builder only its own. Constructing the first message also registers the
 * releaser for messages left in a destroyed window's queue.
 */
#include "app/shell/xmessage.h"

#include "app/shell/shell_messages.h"
#include "platform/winui/message_release.h"
#include "platform/winui/wnd.h"

#include <mutex>

namespace {

// A message still queued for a window that is destroyed is handed to this releaser by the
// window system, so the reference taken for that window is dropped exactly once.
void EnsureQueuedMessagesAreReleased() {
    static std::once_flag once;
    // Each constructor comes through here, so the releaser is registered before any message can be
    // posted, and only once even when threads race.
    std::call_once(once, [] {
        qen::winui::SetPostedMessageReleaser(QEN_XWM_XMESSAGE, [](UINT, WPARAM, LPARAM lp) {
            // Post accepts a null message, so the lParam may be zero.
            if (lp) reinterpret_cast<XMessage*>(lp)->Release();
        });
    });
}

}  // namespace

XMessage::XMessage(int code, int tag1, int tag2) : m_tag1(tag1), m_tag2(tag2), m_code(code) {
    EnsureQueuedMessagesAreReleased();
}

XMessage::~XMessage() = default;

void XMessage::AddParam(std::shared_ptr<XMsgParamBase> param) {
    if (param) m_params.push_back(std::move(param));
}

XMsgParamBase* XMessage::GetParam(int index) const {
    if (index < 0 || index >= GetParamCount()) return nullptr;
    return m_params[static_cast<std::size_t>(index)].get();
}

// Relaxed order is enough because the caller already holds a reference, so the message cannot
// vanish meanwhile.
void XMessage::AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }

void XMessage::Release() {
    // fetch_sub returns the old count: from 2 it leaves 1 and the message lives, from 1 it leaves
    // 0 and deletes it. The acquire-release order makes other holders' writes visible before the
    // deletion.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1 < 1) delete this;
}

bool XMsgSender::HasWindow() const { return m_target && m_target->GetSafeHwnd(); }

int XMsgSender::Send(XMessage* msg) const {
    if (!HasWindow()) return 0;
    // This reference belongs to the receiver, which releases it after handling, so it is not
    // dropped here on return.
    if (msg) msg->AddRef();
    return static_cast<int>(m_target->SendMessage(QEN_XWM_XMESSAGE, 0, reinterpret_cast<LPARAM>(msg)));
}

BOOL XMsgSender::Post(XMessage* msg) const {
    if (!HasWindow()) return FALSE;
    // Taken before the post, because the target's thread may handle and release the message before
    // PostMessage returns.
    if (msg) msg->AddRef();
    const BOOL posted = ::PostMessage(m_target->GetSafeHwnd(), QEN_XWM_XMESSAGE, 0, reinterpret_cast<LPARAM>(msg));
    // Refused (the window went between the check and the post): nobody will release the
    // reference taken for it.
    if (!posted && msg) msg->Release();
    return posted;
}

BOOL XMsgSender::PostNew(int code, std::vector<std::shared_ptr<XMsgParamBase>> params) const {
    auto* msg = new XMessage(code, m_tag1, m_tag2);
    for (auto& p : params) msg->AddParam(std::move(p));
    const BOOL posted = Post(msg);
    // The count goes from 1 at creation to 2 in Post and back to 1 here; the target's release ends
    // it. After a refused post it is already back at 1, so this call deletes the message.
    msg->Release();
    return posted;
}

BOOL XMsgSender::PostCommand(unsigned long command_id) const {
    return PostNew(1, {std::make_shared<XMsgParamULong>("Command", command_id)});
}

BOOL XMsgSender::PostSymbol(const symbol_info& symbol, unsigned char flag) const {
    std::vector<std::shared_ptr<XMsgParamBase>> params{std::make_shared<XMsgParamSymbol>("Symbol", symbol)};
    // With flag 0 the parameter is absent, so a receiver must expect null when it looks for it.
    if (flag) params.push_back(std::make_shared<XMsgParamByte>("KeyWizzard", flag));
    return PostNew(3, std::move(params));
}

BOOL XMsgSender::PostTAFormula(const std::string& formula, int window) const {
    return PostNew(7, {std::make_shared<XMsgParamString>("TAFormula", formula),
                       std::make_shared<XMsgParamInt>("Window", window)});
}

BOOL XMsgSender::PostDividenMode(const DividenMode& mode) const {
    return PostNew(6, {std::make_shared<XMsgParamDividenMode>("DividenMode", mode)});
}

int XMsgSender::SendTAFormula(const std::string& formula, int window) const {
    auto* msg = new XMessage(7, m_tag1, m_tag2);
    msg->AddParam(std::make_shared<XMsgParamString>("TAFormula", formula));
    msg->AddParam(std::make_shared<XMsgParamInt>("Window", window));
    const int result = Send(msg);
    // The builder's reference has kept the message alive through the call, even though the
    // receiver has released its own.
    msg->Release();
    return result;
}

BOOL XMsgSender::PostRefresh() const { return PostNew(23, {}); }

BOOL XMsgSender::PostTemplatesChanged() const { return PostNew(26, {}); }

BOOL XMsgSender::PostHistoryType(unsigned short history_type) const {
    return PostNew(5, {std::make_shared<XMsgParamUShort>("HistoryType", history_type)});
}

BOOL XMsgSender::PostForce(unsigned char force) const {
    return PostNew(9, {std::make_shared<XMsgParamByte>("Force", force)});
}

BOOL XMsgSender::PostBlock(const block_info& block) const {
    return PostNew(14, {std::make_shared<XMsgParamBlock>("Block", block)});
}

BOOL XMsgSender::PostFormulaChanged(const std::string& formula) const {
    // The parameter has the same name as in code 7, so only the code tells a changed formula from
    // one to be shown.
    return PostNew(8, {std::make_shared<XMsgParamString>("TAFormula", formula)});
}

BOOL XMsgSender::PostStar(const std::pair<unsigned short, unsigned short>& items) const {
    return PostNew(20, {std::make_shared<XMsgParamItemPair>("Star", items)});
}

BOOL XMsgSender::PostShowStudy(const symbol_info& symbol, unsigned short period, const std::string& formula) const {
    return PostNew(25, {std::make_shared<XMsgParamSymbol>("Symbol", symbol), std::make_shared<XMsgParamUShort>("HisType", period),
                        std::make_shared<XMsgParamString>("TA", formula)});
}

bool IsStockMarket(unsigned int market) {
    switch (market & 0xFF) {
    // For example, 0x0102 has the low byte 2 and counts as a stock market, while 0x0105 does not.
    case 1: case 2: case 3: case 4: case 10: return true;
    default: return false;
    }
}
