// Whether the backplane file may have changed since it was read, known without a system call
// on the file itself: an inotify watch on the file and on its folder, whose events are taken
// without blocking. A stat of the file costs most of what an open costs; one read of an empty
// event queue costs a third of it.
#pragma once

#include <string>

namespace pacsdk
{

class FileWatch
{
public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches `file` from now on, in place of the file watched before. Called before the file
    // is read, so that a change made while it is read counts as one.
    void watch(const std::string& file);

    // False only when `file` is the file watched and nothing has happened to it or to its name
    // since watch(). Always true where no watch could be set: a file reached through a link,
    // one this process may not read, no inotify.
    bool may_have_changed(const std::string& file);

private:
    void forget();
    bool counts(int watch, const std::string& name) const;
    void take_events();

    int m_queue = -1;
    std::string m_file;
    std::string m_name; // the file's name in its folder
    int m_file_watch = -1;
    int m_folder_watch = -1;
    bool m_quiet = false; // watched, and nothing seen since
    bool m_unwatchable = false;
};

} // namespace pacsdk
