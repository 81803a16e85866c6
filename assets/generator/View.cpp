/*
 * Checks the type of a JSON value before reading it, and reports a mismatch at that value's place
 * in the source. Going to a member or an item makes a new View with a longer pointer into the same
 * SourceFile, which therefore must outlive its views. The getters with a fallback test for
 * presence first and then use the strict ones.
 */
#include "assets/generator/View.h"

#include <cmath>

namespace assetgen {

View View::operator[](const std::string& key) const {
    expectObject();
    // Reported at the object itself, since a missing member has no line.
    if (!_v->contains(key)) fail("missing key \"" + key + "\"");
    return View(*_file, _at / key);
}

View View::at(size_t index) const {
    if (!_v->is_array() || index >= _v->size())
        fail("expected an array with an item " + std::to_string(index));
    return View(*_file, _at / index);
}

size_t View::size() const {
    if (!_v->is_array()) fail("expected an array");
    return _v->size();
}

View& View::expectObject() {
    if (!_v->is_object()) fail("expected an object");
    return *this;
}

const View& View::expectObject() const {
    if (!_v->is_object()) fail("expected an object");
    return *this;
}

std::string View::str() const {
    if (!_v->is_string()) fail("expected a string");
    return _v->get<std::string>();
}

double View::num() const {
    if (!_v->is_number()) fail("expected a number");
    double d = _v->get<double>();
    if (!std::isfinite(d)) fail("expected a finite number");
    return d;
}

int View::integer() const {
    // Goes by the stored number type, so 2 passes and 2.0 fails.
    if (!_v->is_number_integer()) fail("expected a whole number");
    return _v->get<int>();
}

bool View::boolean() const {
    if (!_v->is_boolean()) fail("expected true or false");
    return _v->get<bool>();
}

std::array<double, 2> View::pair() const {
    if (!_v->is_array() || _v->size() != 2) fail("expected [a, b]");
    return {at(0).num(), at(1).num()};
}

// The fallback is also used when this value is not an object. A member set to null counts as
// present and fails.
std::string View::str(const std::string& key, const std::string& fallback) const {
    return has(key) ? (*this)[key].str() : fallback;
}

double View::num(const std::string& key, double fallback) const {
    return has(key) ? (*this)[key].num() : fallback;
}

int View::integer(const std::string& key, int fallback) const {
    return has(key) ? (*this)[key].integer() : fallback;
}

bool View::boolean(const std::string& key, bool fallback) const {
    return has(key) ? (*this)[key].boolean() : fallback;
}

void View::allowKeys(std::initializer_list<const char*> allowed) const {
    expectObject();
    for (auto it = _v->begin(); it != _v->end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        // The child view makes the error name the line of the unknown key rather than that of the
        // object.
        if (!ok) View(*_file, _at / it.key()).fail("unknown key \"" + it.key() + "\"");
    }
}

}  // namespace assetgen
