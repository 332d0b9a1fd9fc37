// The application name, the caption of the program's message boxes, is the executable's
// file name without its folder and its last extension, taken from copies of a small probe
// that runs the framework's start-up under each name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The probe's two lines: the application name and the executable name.
std::string namesOfCopyAt(const fs::path& copy)
{
    fs::create_directories(copy.parent_path());
    fs::copy_file(APP_NAME_PROBE, copy, fs::copy_options::overwrite_existing);
    std::string printed;
    const std::string command = std::string(PROBE_EMULATOR) + " '" + copy.string() + "'";
    if (FILE* output = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t read = std::fread(buffer, 1, sizeof(buffer), output))
            printed.append(buffer, read);
        pclose(output);
    }
    return printed;
}

TEST(ApplicationName, IsTheFileNameWithoutItsLastExtension)
{
    const fs::path scratch = fs::path(SCRATCH_FOLDER) / "application-name";
    fs::remove_all(scratch);
    // Each folder of the long path is a long name of its own; together they pass 260.
    const std::string longFolder(120, 'f');
    struct Case {
        fs::path copy;
        std::string name;
    };
    const Case cases[] = {
        {"probe", "probe"},
        {"probe.exe", "probe"},
        {"a.b.exe", "a.b"},
        {"Mixed.Case.EXE", "Mixed.Case"},
        {"home/a.b/bin/morvane", "morvane"},
        {fs::path(longFolder) / longFolder / longFolder / "morvane.exe", "morvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy.string());
        const fs::path copy = scratch / c.copy;
        if (c.copy.string().size() > 300) {
            ASSERT_GT(copy.string().size(), 260u);
        }
        EXPECT_EQ(namesOfCopyAt(copy), c.name + "\n" + c.name + "\n");
    }
    fs::remove_all(scratch);
}

} // namespace
