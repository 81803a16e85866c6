#pragma once
// Objects whose creator reference was handed over by `autorelease`; `clear` releases them.
// The director clears the pool once per frame, after drawing. Main thread only.
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object) { _objects.push_back(object); }
    // Releases every pooled object, including ones autoreleased by destructors run meanwhile.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

}  // namespace engine
