// The command and notification handlers of a CCmdTarget, entered as a message map lists them.
#include "platform/winui/object.h"
#include "platform/winui/winuser.h"

#include <vector>

struct CCmdTarget::CommandMap {
    struct Entry {
        EntryKind kind;
        UINT code;
        UINT first, last;
        std::function<void(UINT, void*)> fn;
    };
    std::vector<Entry> entries;

    // The newest entry wins: a derived class enters its handlers after its bases have (its
    // constructor runs last), and its handlers take the place of theirs.
    const Entry* find(EntryKind kind, UINT code, UINT id) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->kind == kind && it->code == code && id >= it->first && id <= it->last) return &*it;
        return nullptr;
    }
};

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::add_entry(EntryKind kind, UINT code, UINT first, UINT last, std::function<void(UINT, void*)> fn) {
    if (!m_commands) m_commands = std::make_unique<CommandMap>();
    // Notification codes travel in 16 bits in WM_COMMAND and in the packed WM_NOTIFY code.
    if (kind != kUpdate) code &= 0xFFFF;
    m_commands->entries.push_back({kind, code, first, last, std::move(fn)});
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) {
    if (!m_commands) return FALSE;
    const CommandMap::Entry* e = nullptr;
    if (code == CN_UPDATE_COMMAND_UI) {
        e = m_commands->find(kUpdate, 0, id);
    } else if (HIWORD(static_cast<uint32_t>(code)) == WM_NOTIFY) {
        e = m_commands->find(kNotify, LOWORD(static_cast<uint32_t>(code)), id);
    } else {
        e = m_commands->find(kCommand, static_cast<UINT>(code) & 0xFFFF, id);
    }
    if (!e) return FALSE;
    if (handler_info) {
        handler_info->pTarget = this;
        return TRUE;
    }
    // The handler may remove entries; it runs on a copy.
    const std::function<void(UINT, void*)> fn = e->fn;
    fn(id, extra);
    return TRUE;
}

BOOL CCmdTarget::OnReflectedMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (!m_commands) return FALSE;
    if (message == WM_COMMAND) {
        const CommandMap::Entry* e = m_commands->find(kControlReflect, HIWORD(wp), 0);
        if (!e) return FALSE;
        const auto fn = e->fn;
        fn(0, nullptr);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        const CommandMap::Entry* e = hdr ? m_commands->find(kNotifyReflect, hdr->code & 0xFFFF, 0) : nullptr;
        if (!e) return FALSE;
        LRESULT dummy = 0;
        AFX_NOTIFY notify{result ? result : &dummy, hdr};
        const auto fn = e->fn;
        fn(0, &notify);
        return TRUE;
    }
    return FALSE;
}
