/*
 * Keeps the name-to-class map behind dynamic creation and follows base-class links to answer kind
 * queries. Registrars defined by the IMPLEMENT_ macros fill the map during static initialisation,
 * and FromName reads it under the same mutex. A record found there makes an object through
 * CreateObject, which turns an exception into null.
 */
#include "platform/winui/object.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {
std::mutex& class_mutex() {
    static std::mutex m;
    return m;
}
// A function-local static, because registrars in other source files may run before this file's own
// globals are constructed.
std::map<std::string, const CRuntimeClass*>& classes_by_name() {
    static std::map<std::string, const CRuntimeClass*> m;
    return m;
}
}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (CException* e) {
        e->Delete();  // the framework's exceptions are thrown by pointer
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    std::lock_guard lock(class_mutex());
    auto it = classes_by_name().find(name ? name : "");
    return it == classes_by_name().end() ? nullptr : it->second;
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* cls) {
    std::lock_guard lock(class_mutex());
    // Stores the pointer, not a copy, so the record must stay alive; a later class of the same
    // name replaces the earlier one.
    classes_by_name()[cls->m_lpszClassName] = cls;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void AfxThrowResourceException() { throw new CResourceException; }

void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
