// Where the desktop program saves photos: only absolute folders from the environment count.
#include "desktop/Platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    // Copies the old value before changing anything, since setenv may invalidate the pointer that
    // getenv returned.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : _name(name) {
        if (const char* old = ::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that was unset before is unset again, not left as an empty string.
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace

TEST(DesktopPictures, OnlyAbsoluteFoldersFromTheEnvironmentCount) {
    testing_support::QuietLog quiet;
    testing_support::TempDir home;
    home.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"Bilder\"\n");  // relative: skipped
    // Without this the machine's own configuration folder could decide the result.
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    const std::string fallback = (home / "Pictures" / "Amber Trail").string();
    // An empty folder is expected where neither variable holds an absolute path, as with "photos"
    // and "relative-home".
    const struct {
        std::optional<std::string> pictures, home;
        std::string folder;
    } cases[] = {
        {"/srv/photos", home.path().string(), "/srv/photos/Amber Trail"},
        {"photos", home.path().string(), fallback},
        {"./photos", home.path().string(), fallback},
        {"", home.path().string(), fallback},
        {std::nullopt, home.path().string(), fallback},
        {"photos", "relative-home", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        // Both guards end with each round, so a case starts from the original environment and not
        // from the previous case's values.
        ScopedEnv pictures("XDG_PICTURES_DIR", c.pictures);
        ScopedEnv homeVar("HOME", c.home);
        EXPECT_EQ(desktop::picturesFolder().string(), c.folder);
    }
}
