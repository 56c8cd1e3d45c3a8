// Run-time class information and dynamic creation: `CObject`, `CRuntimeClass` and the
// DECLARE_/IMPLEMENT_ macros, so that views and windows can be created from a class record
// and asked `IsKindOf`.
#pragma once

#include "platform/win/win.h"

#include <functional>
#include <memory>

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();  // null for classes that cannot be created dynamically
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(const char* name);
};

// Makes a class findable by name (`CRuntimeClass::FromName`).
struct CRuntimeClassRegistrar {
    explicit CRuntimeClassRegistrar(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;
    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)                        \
public:                                              \
    static const CRuntimeClass class##name;          \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
    DECLARE_DYNAMIC(name)       \
    static CObject* CreateObject();

#define QEN_IMPLEMENT_RUNTIMECLASS(name, base, create)                                                     \
    const CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), create, RUNTIME_CLASS(base)}; \
    const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }                     \
    static const CRuntimeClassRegistrar qen_register_##name(RUNTIME_CLASS(name));

#define IMPLEMENT_DYNAMIC(name, base) QEN_IMPLEMENT_RUNTIMECLASS(name, base, nullptr)

#define IMPLEMENT_DYNCREATE(name, base)                        \
    CObject* name::CreateObject() { return new name; }         \
    QEN_IMPLEMENT_RUNTIMECLASS(name, base, name::CreateObject)

class CCmdUI;
class CCmdTarget;
struct NMHDR;

// Codes of OnCmdMsg: a command (or a control notification, by its code), an update request,
// and a WM_NOTIFY notification packed as MAKELONG(code, WM_NOTIFY).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Given to OnCmdMsg to ask only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};
// The `extra` of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Base of the classes that receive commands. Handlers are entered by the constructor of a
// derived class, as a message map lists them: commands and their update handlers (ranges too),
// control notifications by code and id, WM_NOTIFY notifications, and the notifications a
// control handles itself when its parent reflects them.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget();
    ~CCmdTarget() override;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs this object's handler of a command, notification or update request; TRUE when one
    // ran. With `handler_info` it only tells whether a handler exists.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info);
    // A reflected notification of this control: TRUE when a reflection handler took it.
    BOOL OnReflectedMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);

protected:
    template <class T> void MapCommand(UINT id, void (T::*fn)()) {
        add_entry(kCommand, CN_COMMAND, id, id, [this, fn](UINT, void*) { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T> void MapCommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
        add_entry(kCommand, CN_COMMAND, first, last, [this, fn](UINT id, void*) { (static_cast<T*>(this)->*fn)(id); });
    }
    template <class T> void MapUpdateCommandUI(UINT id, void (T::*fn)(CCmdUI*)) {
        MapUpdateCommandUIRange<T>(id, id, fn);
    }
    template <class T> void MapUpdateCommandUIRange(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
        add_entry(kUpdate, 0, first, last,
                  [this, fn](UINT, void* ui) { (static_cast<T*>(this)->*fn)(static_cast<CCmdUI*>(ui)); });
    }
    // A control notification sent with WM_COMMAND (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE...).
    template <class T> void MapControl(UINT code, UINT id, void (T::*fn)()) {
        add_entry(kCommand, code, id, id, [this, fn](UINT, void*) { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T> void MapNotify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*)) {
        add_entry(kNotify, code, id, id, [this, fn](UINT, void* n) {
            auto* an = static_cast<AFX_NOTIFY*>(n);
            (static_cast<T*>(this)->*fn)(an->pNMHDR, an->pResult);
        });
    }
    template <class T> void MapNotifyRange(UINT code, UINT first, UINT last, void (T::*fn)(UINT, NMHDR*, LRESULT*)) {
        add_entry(kNotify, code, first, last, [this, fn](UINT id, void* n) {
            auto* an = static_cast<AFX_NOTIFY*>(n);
            (static_cast<T*>(this)->*fn)(id, an->pNMHDR, an->pResult);
        });
    }
    template <class T> void MapControlReflect(UINT code, void (T::*fn)()) {
        add_entry(kControlReflect, code, 0, 0, [this, fn](UINT, void*) { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T> void MapNotifyReflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
        add_entry(kNotifyReflect, code, 0, 0, [this, fn](UINT, void* n) {
            auto* an = static_cast<AFX_NOTIFY*>(n);
            (static_cast<T*>(this)->*fn)(an->pNMHDR, an->pResult);
        });
    }

private:
    enum EntryKind { kCommand, kUpdate, kNotify, kControlReflect, kNotifyReflect };
    struct CommandMap;
    void add_entry(EntryKind kind, UINT code, UINT first, UINT last, std::function<void(UINT, void*)> fn);
    std::unique_ptr<CommandMap> m_commands;
};

// The framework's exceptions that the controls throw: a resource (a window class, a bitmap)
// that could not be made, or an argument out of range. Thrown by pointer as the framework
// does; the catcher deletes it.
class CException : public CObject {
public:
    virtual void Delete() { delete this; }
};
class CResourceException : public CException {};
[[noreturn]] void AfxThrowResourceException();
// An argument outside what the call accepts (an index past the end).
class CInvalidArgException : public CException {};
[[noreturn]] void AfxThrowInvalidArgException();
