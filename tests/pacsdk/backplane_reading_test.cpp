// What the library does with whatever is at the backplane file's path: a regular file of a
// sane size is read, anything else is refused with its reason, and nothing makes it wait,
// crash or fall back to the simulator.
#include "PACSDK.h"
#include "backplane_file.h"
#include "child_run.h"
#include "file_access.h"
#include "private_network.h"
#include "readme_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const std::string suffix = "; backplane configuration refused, every read fails\n";
const std::string simulated_slot = "[slot.0]\ntransport = \"simulator\"\nchannels = 8\n";

struct Kind {
    const char* what;
    std::function<std::string(const TemporaryFolder&)> made; // the path to name
    std::string refusal; // what follows the path in the line; empty: the file is accepted
};

std::string written(const TemporaryFolder& folder, const std::string& text)
{
    write_file(folder.file("backplane.toml"), text);
    return folder.file("backplane.toml");
}

std::string fifo(const TemporaryFolder& folder)
{
    std::string path = folder.file("backplane.toml");
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    return path;
}

std::string dangling_link(const TemporaryFolder& folder)
{
    std::string path = folder.file("backplane.toml");
    if (symlink(folder.file("gone.toml").c_str(), path.c_str()) != 0)
        throw std::runtime_error("symlink failed");
    return path;
}

std::string unreadable(const TemporaryFolder& folder)
{
    std::string path = written(folder, simulated_slot);
    chmod(path.c_str(), 0);
    return path;
}

std::string padded_to(std::size_t size)
{
    std::string text = simulated_slot + "#";
    text.append(size - text.size() - 1, 'x');
    return text + "\n";
}

// 150,000 parts overflowed the parser's stack; a line in front shows that the line is named.
std::string deep_table_name()
{
    std::string name = "a";
    for (int part = 1; part < 150000; ++part)
        name += ".a";
    return "# nested\n[" + name + "]\n";
}

const std::vector<Kind> kinds = {
    {"a FIFO with no writer", fifo, ": is a FIFO, not a regular file"},
    {"a character device", [](const TemporaryFolder&) { return std::string("/dev/zero"); },
     ": is a character device, not a regular file"},
    {"a directory", [](const TemporaryFolder& folder) { return folder.path(); },
     ": is a directory, not a regular file"},
    {"a dangling link", dangling_link, ": cannot be opened: No such file or directory"},
    {"a file this user may not read", unreadable, ": cannot be opened: Permission denied"},
    {"one byte over 1 MiB",
     [](const TemporaryFolder& folder) { return written(folder, padded_to((1 << 20) + 1)); },
     ": is 1048577 bytes, more than the 1 MiB a backplane file may hold"},
    {"exactly 1 MiB",
     [](const TemporaryFolder& folder) { return written(folder, padded_to(1 << 20)); }, ""},
    {"a table name of 150,000 parts",
     [](const TemporaryFolder& folder) { return written(folder, deep_table_name()); },
     ":2: a key or table name of more than 64 dotted parts"},
    {"a key of 65 parts",
     [](const TemporaryFolder& folder) {
         std::string key = "a";
         for (int part = 1; part < 65; ++part)
             key += ".a";
         return written(folder, simulated_slot + key + " = 1\n");
     },
     ":4: a key or table name of more than 64 dotted parts"},
    // Its size reads as 0; what it holds, "Linux", is no backplane.
    {"a file under /proc",
     [](const TemporaryFolder&) { return std::string("/proc/sys/kernel/ostype"); },
     ":1: Error while parsing key-value pair: expected '=', saw '\\n'"},
    {"a UTF-8 byte-order mark",
     [](const TemporaryFolder& folder) { return written(folder, "\xEF\xBB\xBF" + simulated_slot); },
     ""},
    {"a link to a good file",
     [](const TemporaryFolder& folder) {
         write_file(folder.file("real.toml"), simulated_slot);
         symlink(folder.file("real.toml").c_str(), folder.file("backplane.toml").c_str());
         return folder.file("backplane.toml");
     },
     ""},
};

std::string refusal_line(const std::string& path, const std::string& refusal)
{
    return "pacsdk: " + path + refusal + suffix;
}

std::string read_line(const std::string& path, const std::string& refusal)
{
    return "pacsdk: slot 0: backplane configuration refused (" + path + refusal + ")\n";
}

struct Opened {
    HANDLE port = nullptr;
    std::string message;
};

// A port opened on the file at `path`, as a user without privileges opens it.
Opened opened_on(const std::string& path)
{
    setenv("PACSDK_CONFIG", path.c_str(), 1);
    const PermissionsApply as_a_user;
    Opened opened;
    opened.message = standard_error_of([&] { opened.port = uart_Open(""); });
    unsetenv("PACSDK_CONFIG");
    return opened;
}

} // namespace

TEST(BackplaneReading, EachKindOfFileIsReadOrRefusedWithItsReason)
{
    for (const Kind& kind : kinds) {
        const TemporaryFolder folder;
        const std::string path = kind.made(folder);
        const Opened opened = opened_on(path);
        float value = 0.0f;
        std::string read_message;
        const bool read = [&] {
            bool done = false;
            read_message =
                standard_error_of([&] { done = pac_ReadAI(opened.port, 0, 0, 8, &value); });
            return done;
        }();
        uart_Close(opened.port);
        if (kind.refusal.empty()) {
            EXPECT_EQ(opened.message, "") << kind.what;
            EXPECT_TRUE(read) << kind.what;
            EXPECT_EQ(value, -5.0f) << kind.what;
            continue;
        }
        EXPECT_EQ(opened.message, refusal_line(path, kind.refusal)) << kind.what;
        EXPECT_FALSE(read) << kind.what;
        EXPECT_EQ(read_message, read_line(path, kind.refusal)) << kind.what;
    }
}

// The README's examples of a file that cannot be used at all are the lines of the table above.
TEST(BackplaneReading, TheReadmeShowsOnlyRefusalsOfTheTable)
{
    const std::string prefix = "pacsdk: /etc/pacsdk/backplane.toml";
    const std::vector<std::string> examples = readme_lines(PACSDK_README, prefix);
    EXPECT_FALSE(examples.empty());
    for (const std::string& example : examples)
        EXPECT_TRUE(std::any_of(
            kinds.begin(), kinds.end(),
            [&](const Kind& kind) { return example == prefix + kind.refusal + "; ..."; }))
            << "no kind of file gives: " << example;
}

// The line for a refused file comes once for each change of the file; in between, only each
// failed read says why it failed.
TEST(BackplaneReading, ARefusalIsReportedOncePerChangeOfTheFile)
{
    const TemporaryFolder folder;
    const std::string path = written(folder, "[slot.9]\n");
    const std::string unknown_slot = ": slot.9: unknown slot; slots are numbered 0 to 7";
    EXPECT_EQ(opened_on(path).message, refusal_line(path, ":1" + unknown_slot));
    const Opened again = opened_on(path);
    EXPECT_EQ(again.message, "");
    float value = 0.0f;
    EXPECT_EQ(standard_error_of([&] { pac_ReadAI(again.port, 0, 0, 8, &value); }),
              read_line(path, ":1" + unknown_slot));
    uart_Close(again.port);

    write_file(path, "\n[slot.9]\n");
    EXPECT_EQ(opened_on(path).message, refusal_line(path, ":2" + unknown_slot));
    write_file(path, simulated_slot);
    const Opened mended = opened_on(path);
    EXPECT_EQ(mended.message, "");
    EXPECT_TRUE(pac_ReadAI(mended.port, 0, 0, 8, &value));
    uart_Close(mended.port);
}

const std::string other_slot = "[slot.3]\ntransport = \"simulator\"\nchannels = 2\n";

struct Change {
    const char* what;
    std::function<void(const TemporaryFolder&)> made;
    std::string refusal; // as in kinds; empty: slot 3 of other_slot reads
};

void renamed(const std::string& from, const std::string& to)
{
    if (rename(from.c_str(), to.c_str()) != 0)
        throw std::runtime_error("rename failed");
}

// Each way a file changes between two commands; the library must see every one of them at
// the next open, however it learns that the file may have changed.
const std::vector<Change> changes = {
    {"rewritten in place",
     [](const TemporaryFolder& f) { write_file(f.file("top/pacsdk/backplane.toml"), other_slot); },
     ""},
    {"replaced by a rename, as the README asks",
     [](const TemporaryFolder& f) {
         write_file(f.file("top/pacsdk/new.toml"), other_slot);
         renamed(f.file("top/pacsdk/new.toml"), f.file("top/pacsdk/backplane.toml"));
     },
     ""},
    {"removed",
     [](const TemporaryFolder& f) { unlink(f.file("top/pacsdk/backplane.toml").c_str()); },
     ": cannot be opened: No such file or directory"},
    {"made unreadable",
     [](const TemporaryFolder& f) { chmod(f.file("top/pacsdk/backplane.toml").c_str(), 0); },
     ": cannot be opened: Permission denied"},
    {"its folder replaced by another",
     [](const TemporaryFolder& f) {
         mkdir(f.file("top/next").c_str(), 0700);
         write_file(f.file("top/next/backplane.toml"), other_slot);
         renamed(f.file("top/pacsdk"), f.file("top/old"));
         renamed(f.file("top/next"), f.file("top/pacsdk"));
     },
     ""},
    // Nothing on the way to the file changes but a name above its folder.
    {"a folder above it replaced by another",
     [](const TemporaryFolder& f) {
         mkdir(f.file("next").c_str(), 0700);
         mkdir(f.file("next/pacsdk").c_str(), 0700);
         write_file(f.file("next/pacsdk/backplane.toml"), other_slot);
         renamed(f.file("top"), f.file("old"));
         renamed(f.file("next"), f.file("top"));
     },
     ""},
};

// The file named directly or through a link: either way, what the path reaches at the next
// open counts.
TEST(BackplaneReading, EachChangeOfTheFileCountsFromTheNextOpen)
{
    for (const bool through_a_link : {false, true}) {
        for (const Change& change : changes) {
            const std::string what =
                std::string(change.what) + (through_a_link ? ", through a link" : "");
            const TemporaryFolder folder;
            mkdir(folder.file("top").c_str(), 0700);
            mkdir(folder.file("top/pacsdk").c_str(), 0700);
            write_file(folder.file("top/pacsdk/backplane.toml"), simulated_slot);
            std::string path = folder.file("top/pacsdk/backplane.toml");
            if (through_a_link) {
                path = folder.file("link.toml");
                symlink("top/pacsdk/backplane.toml", path.c_str());
            }
            float value = 0.0f;
            const Opened before = opened_on(path);
            EXPECT_TRUE(pac_ReadAI(before.port, 0, 0, 8, &value)) << what;
            uart_Close(before.port);

            change.made(folder);
            const Opened after = opened_on(path);
            EXPECT_FALSE(pac_ReadAI(after.port, 0, 0, 8, &value)) << what;
            EXPECT_EQ(pac_ReadAI(after.port, 3, 1, 2, &value), change.refusal.empty()) << what;
            EXPECT_EQ(after.message,
                      change.refusal.empty() ? "" : refusal_line(path, change.refusal))
                << what;
            uart_Close(after.port);
        }
    }
}

// A file that was not there at the first open, written where none was, counts from the next.
TEST(BackplaneReading, AFileCreatedAfterTheFirstReadCountsFromTheNextOpen)
{
    for (const bool through_a_link : {false, true}) {
        const TemporaryFolder folder;
        std::string path = folder.file("backplane.toml");
        if (through_a_link) {
            path = folder.file("link.toml");
            symlink("backplane.toml", path.c_str());
        }
        float value = 0.0f;
        const Opened missing = opened_on(path);
        EXPECT_EQ(missing.message,
                  refusal_line(path, ": cannot be opened: No such file or directory"))
            << through_a_link;
        EXPECT_FALSE(pac_ReadAI(missing.port, 3, 1, 2, &value)) << through_a_link;
        uart_Close(missing.port);

        write_file(folder.file("backplane.toml"), other_slot);
        const Opened created = opened_on(path);
        EXPECT_EQ(created.message, "") << through_a_link;
        EXPECT_TRUE(pac_ReadAI(created.port, 3, 1, 2, &value)) << through_a_link;
        uart_Close(created.port);
    }
}

// A file that cannot be opened is named by the reason it has now: a plain file put where its
// folder was missing makes it "not a directory", not still "no such file".
TEST(BackplaneReading, AFileThatCannotBeOpenedForAnotherReasonSaysSoAtTheNextOpen)
{
    const TemporaryFolder folder;
    const std::string path = folder.file("pacsdk/backplane.toml");
    const Opened missing = opened_on(path);
    EXPECT_EQ(missing.message, refusal_line(path, ": cannot be opened: No such file or directory"));
    uart_Close(missing.port);
    write_file(folder.file("pacsdk"), other_slot);
    const Opened not_a_folder = opened_on(path);
    EXPECT_EQ(not_a_folder.message, refusal_line(path, ": cannot be opened: Not a directory"));
    float value = 0.0f;
    EXPECT_EQ(standard_error_of([&] { pac_ReadAI(not_a_folder.port, 0, 0, 8, &value); }),
              read_line(path, ": cannot be opened: Not a directory"));
    uart_Close(not_a_folder.port);
}

// A file or a folder mounted over the file's path touches nothing that was there: only what
// the path reaches at the next open tells. Each row runs in a mount namespace of its own, on
// a tmpfs that no mount leaves.
TEST(BackplaneReading, AFileOrFolderMountedOverTheFileCountsFromTheNextOpen)
{
    struct Mounted {
        const char* what;
        const char* from;
        const char* over;
    };
    const Mounted rows[] = {
        {"a file mounted over it", "/sys/bus/next/backplane.toml",
         "/sys/bus/pacsdk/backplane.toml"},
        {"a folder mounted over its folder", "/sys/bus/next", "/sys/bus/pacsdk"},
    };
    for (const Mounted& row : rows) {
        const ChildRun run = run_in_child([&] {
            std::string why;
            if (!enter_private_tmpfs("/sys/bus", why)) {
                std::fprintf(stderr, "cannot make a private tmpfs: %s\n", why.c_str());
                return 2;
            }
            mkdir("/sys/bus/pacsdk", 0755);
            mkdir("/sys/bus/next", 0755);
            write_file("/sys/bus/pacsdk/backplane.toml", simulated_slot);
            write_file("/sys/bus/next/backplane.toml", other_slot);
            setenv("PACSDK_CONFIG", "/sys/bus/pacsdk/backplane.toml", 1);
            float value = 0.0f;
            HANDLE before = uart_Open("");
            const bool read_before = pac_ReadAI(before, 0, 0, 8, &value);
            uart_Close(before);
            if (mount(row.from, row.over, nullptr, MS_BIND, nullptr) != 0) {
                std::fprintf(stderr, "cannot mount %s: %s\n", row.from, std::strerror(errno));
                return 2;
            }
            HANDLE after = uart_Open("");
            const bool read_after = pac_ReadAI(after, 3, 1, 2, &value);
            uart_Close(after);
            return read_before && read_after ? 0 : 1;
        });
        EXPECT_EQ(run.exit_code, 0) << row.what << ": " << run.output;
    }
}
