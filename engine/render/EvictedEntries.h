#pragma once
// What the renderer's caches push out while draws recorded earlier in the frame (composited
// later, in bands) may still read it: held, allocated, until those draws are done. Shared by
// the draw cache and the tint cache. Internal to the renderer.
#include <list>

namespace engine {

template <class Entry>
class EvictedEntries {
public:
    // While holding, removed entries stay allocated until drop(); otherwise they go at once.
    void hold(bool holding) {
        _holding = holding;
        if (!holding) drop();
    }
    void drop() { _held.clear(); }
    // Takes `it` out of `from`.
    void remove(std::list<Entry>& from, typename std::list<Entry>::iterator it) {
        if (_holding)
            _held.splice(_held.end(), from, it);
        else
            from.erase(it);
    }
    // Takes every entry out of `from`.
    void removeAll(std::list<Entry>& from) {
        if (_holding)
            _held.splice(_held.end(), from);
        else
            from.clear();
    }

private:
    std::list<Entry> _held;
    bool _holding = false;
};

}  // namespace engine
