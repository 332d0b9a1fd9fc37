// What the backplane file tests need of the file system: a private folder, and a way to meet a
// file that may not be read even when the tests run as root.
#pragma once

#include <string>

// A folder of its own under TMPDIR (or /tmp), removed with everything in it when it goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// While it lives, this thread is held to the permission bits of files like any user: root
// loses the capabilities that let it read and search past them, and gets them back after.
class PermissionsApply
{
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    bool m_lowered = false;
};

void write_file(const std::string& path, const std::string& text);
