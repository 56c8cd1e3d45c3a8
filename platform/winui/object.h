// Run-time class information and dynamic creation: `CObject`, `CRuntimeClass` and the
// DECLARE_/IMPLEMENT_ macros, so that views and windows can be created from a class record
// and asked `IsKindOf`.
#pragma once

#include "platform/win/win.h"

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

// Base of the classes that receive commands; command routing comes with frames and views.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
};
