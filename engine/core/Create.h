#pragma once
// The one two-phase creation helper: allocate, construct, `init(args...)`; on success the
// object goes to the autorelease pool, on failure it is destroyed and null is returned.
// Classes write `static Foo* create(...) { return engine::createObject<Foo>(...); }`.
#include <new>
#include <utility>

namespace engine {

template <class T, class... Args>
T* createObject(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
