/*
 * Ends object lifetimes, either directly at the last release or later through the pool.
 */
#include "engine/core/Ref.h"

#include <algorithm>

#include "engine/core/AutoreleasePool.h"

namespace engine {

void Ref::release() {
    assert(_referenceCount > 0 && "release on a destroyed object");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::clear() {
    // Releasing may run destructors that autorelease more objects; these land in the emptied
    // `_objects`, not in the vector being iterated, and the loop drains them too.
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
