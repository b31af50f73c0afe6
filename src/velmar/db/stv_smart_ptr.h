// Owning pointers without sharing: a copy of the pointer is a copy of the
// object, and destroying the pointer deletes its object.
#pragma once

#include "velmar/util/stvlist_relocatable.h"

template <typename T>
class StvSmartPtr {
public:
    StvSmartPtr() = default;
    // Stores a new copy of *object; null stays null.
    explicit StvSmartPtr(const T* object) : m_object(object ? new T(*object) : nullptr) {}
    StvSmartPtr(const StvSmartPtr& other) : m_object(other.m_object ? new T(*other.m_object) : nullptr) {}
    StvSmartPtr& operator=(const StvSmartPtr& other)
    {
        if (this != &other) {
            T* copy = other.m_object ? new T(*other.m_object) : nullptr;
            delete m_object;
            m_object = copy;
        }
        return *this;
    }
    virtual ~StvSmartPtr() { delete m_object; }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Takes ownership of an object made by the caller.
    void Adopt(T* object)
    {
        if (object != m_object) {
            delete m_object;
            m_object = object;
        }
    }

protected:
    T* m_object = nullptr;
};

// Never empty: default construction, and copying from an empty pointer, make
// a new default object.
template <typename T>
class StvStrictSmartPtr : public StvSmartPtr<T> {
public:
    StvStrictSmartPtr() { this->m_object = new T(); }
    explicit StvStrictSmartPtr(const T* object) : StvSmartPtr<T>(object)
    {
        if (!this->m_object)
            this->m_object = new T();
    }
    StvStrictSmartPtr(const StvStrictSmartPtr& other) : StvSmartPtr<T>(other)
    {
        if (!this->m_object)
            this->m_object = new T();
    }
    StvStrictSmartPtr& operator=(const StvStrictSmartPtr& other)
    {
        StvSmartPtr<T>::operator=(other);
        if (!this->m_object)
            this->m_object = new T();
        return *this;
    }
    // Takes over an object the caller has just made (never null), where a
    // default object built first would only be overwritten.
    struct TakeMade {};
    StvStrictSmartPtr(TakeMade, T* made) { this->m_object = made; }
    ~StvStrictSmartPtr() override = default;
};

// Moved as raw bytes by STVLIST: the object it owns lies on the heap and does
// not know its owner.
template <typename T>
struct StvListRelocatable<StvSmartPtr<T>> : std::true_type {};
template <typename T>
struct StvListRelocatable<StvStrictSmartPtr<T>> : std::true_type {};
