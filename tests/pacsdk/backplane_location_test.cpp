// Which file the library takes for the backplane: PACSDK_CONFIG's, else the system file
// whenever anything at all is at its path, so that a system file gone wrong is refused rather
// than replaced by the simulator.
#include "backplane/backplane_location.h"
#include "file_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct Place {
    const char* what;
    // Makes what is at the system path and gives that path.
    std::function<std::string(const TemporaryFolder&)> made;
    bool taken;
};

std::string system_file(const TemporaryFolder& folder)
{
    return folder.file("pacsdk/backplane.toml");
}

std::string with_folder(const TemporaryFolder& folder, mode_t mode)
{
    mkdir(folder.file("pacsdk").c_str(), 0700);
    write_file(system_file(folder), "");
    chmod(folder.file("pacsdk").c_str(), mode);
    return system_file(folder);
}

const std::vector<Place> places = {
    {"nothing at the path", [](const TemporaryFolder& f) { return f.file("backplane.toml"); },
     false},
    {"no folder for the path", system_file, false},
    {"a file", [](const TemporaryFolder& f) { return with_folder(f, 0700); }, true},
    {"a file in a folder this user may not search",
     [](const TemporaryFolder& f) { return with_folder(f, 0); }, true},
    {"a dangling link",
     [](const TemporaryFolder& f) {
         symlink(f.file("gone").c_str(), f.file("backplane.toml").c_str());
         return f.file("backplane.toml");
     },
     true},
    {"a directory", [](const TemporaryFolder& f) { return f.path(); }, true},
    {"a path through a file",
     [](const TemporaryFolder& f) {
         write_file(f.file("pacsdk"), "");
         return system_file(f);
     },
     true},
};

} // namespace

TEST(BackplaneLocation, TheSystemFileIsTakenUnlessNothingIsAtItsPath)
{
    for (const Place& place : places) {
        const TemporaryFolder folder;
        const std::string path = place.made(folder);
        const PermissionsApply as_a_user;
        const std::optional<std::string> chosen = pacsdk::backplane_location(nullptr, path, false);
        EXPECT_EQ(chosen, place.taken ? std::optional(path) : std::nullopt) << place.what;
        EXPECT_EQ(pacsdk::backplane_location("", path, false), chosen) << place.what;
    }
}

// A deployment that deletes and rewrites the system file leaves a moment with nothing there;
// a process that has had the file in force refuses that moment instead of simulating.
TEST(BackplaneLocation, OnceInForceTheSystemFileIsTakenEvenWhenNothingIsThere)
{
    for (const Place& place : places) {
        const TemporaryFolder folder;
        const std::string path = place.made(folder);
        const PermissionsApply as_a_user;
        EXPECT_EQ(pacsdk::backplane_location(nullptr, path, true), path) << place.what;
    }
}

TEST(BackplaneLocation, TheSimulatorsNoticeSaysWhereTheLibraryLooked)
{
    EXPECT_EQ(pacsdk::simulator_notice(nullptr, "/etc/pacsdk/backplane.toml"),
              "no backplane file (PACSDK_CONFIG is not set, nothing at "
              "/etc/pacsdk/backplane.toml); the simulated backplane is in use");
    EXPECT_EQ(pacsdk::simulator_notice("", "/etc/pacsdk/backplane.toml"),
              "no backplane file (PACSDK_CONFIG is empty, nothing at "
              "/etc/pacsdk/backplane.toml); the simulated backplane is in use");
}

TEST(BackplaneLocation, PacsdkConfigNamesTheFileWhateverIsAtTheSystemPath)
{
    const TemporaryFolder folder;
    for (const bool in_force : {false, true}) {
        EXPECT_EQ(pacsdk::backplane_location("/my/backplane.toml", folder.path(), in_force),
                  "/my/backplane.toml");
        EXPECT_EQ(pacsdk::backplane_location("/my/backplane.toml", folder.file("none"), in_force),
                  "/my/backplane.toml");
    }
}
