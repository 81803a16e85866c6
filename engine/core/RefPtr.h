/*
 * Holds one reference for as long as it points at an object: copies retain, moves transfer the
 * reference without touching the count, and destruction releases it.
 */
#pragma once
// Owning smart pointer over an intrusively counted `Ref`. Main thread only.
#include <cstddef>
#include <utility>

namespace engine {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference on `p`.
    RefPtr(T* p) : _ptr(p) {
        if (_ptr) _ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._ptr) {}
    RefPtr(RefPtr&& o) noexcept : _ptr(std::exchange(o._ptr, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        // The temporary retains the new object before the old one is released, so self-assignment
        // is harmless, as is assigning an object that only the old one kept alive.
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }

    void reset() {
        // The pointer is nulled before the release, so a destructor that reaches back to this
        // RefPtr finds it empty and cannot release twice.
        if (_ptr) std::exchange(_ptr, nullptr)->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(_ptr, o._ptr); }
    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const RefPtr& o) const { return _ptr == o._ptr; }
    bool operator==(const T* p) const { return _ptr == p; }

private:
    T* _ptr = nullptr;
};

}  // namespace engine
