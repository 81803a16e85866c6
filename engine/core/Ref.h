#pragma once
// Intrusive reference counting. An object starts with one reference owned by whoever
// created it; `autorelease` hands that reference to the pool drained once per frame.
// Main thread only.
#include <cassert>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() {
        assert(_referenceCount > 0 && "retain on a destroyed object");
        ++_referenceCount;
    }
    void release();
    // Gives the creator's reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

}  // namespace engine
