// Run-time class records of dynamically creatable classes: a class's name,
// a factory making a default-constructed object, and the record of its base
// class, so that code holding only a record can make an object and ask what
// it derives from.
#pragma once

class CWnd;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CWnd* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class (the caller owns it); null when the class
    // cannot be made.
    CWnd* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const
    {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
            if (c == base)
                return true;
        return false;
    }
};

// In a class: its record and the query. Beside its definitions: the record,
// naming the class and its base.
#define DECLARE_DYNCREATE(name)                                      \
public:                                                             \
    static const CRuntimeClass class##name;                         \
    static CWnd* CreateObject();                                    \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNCREATE(name, base)                                                   \
    CWnd* name::CreateObject() { return new name; }                                       \
    const CRuntimeClass name::class##name = {#name, &name::CreateObject, &base::class##base}; \
    const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }

#define RUNTIME_CLASS(name) (&name::class##name)
