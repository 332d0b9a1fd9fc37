#include "file_watch.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pacsdk
{

namespace
{

constexpr uint32_t file_events =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
// Its own changes, and a file coming, going or being renamed into place.
constexpr uint32_t folder_events = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string folder_of(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    return slash == 0 ? "/" : file.substr(0, slash);
}

// A watch follows inodes, not names: a link, or a folder reached through one, can be pointed
// elsewhere without an event. So only a file under an absolute path without links is watched.
bool is_watchable(const std::string& file)
{
    if (file.empty() || file[0] != '/')
        return false;
    struct stat status {
    };
    if (lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        return false;
    const std::string folder = folder_of(file);
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) != nullptr && folder == resolved;
}

} // namespace

FileWatch::~FileWatch()
{
    if (m_queue >= 0)
        close(m_queue);
}

void FileWatch::watch(const std::string& file)
{
    // A file found unwatchable stays so: checking again would cost more than the stat that
    // stands in for the watch.
    if (file == m_file && m_unwatchable)
        return;
    forget();
    m_file = file;
    m_name = file.substr(file.rfind('/') + 1);
    m_unwatchable = !is_watchable(file);
    if (m_unwatchable)
        return;
    if (m_queue < 0)
        m_queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_queue < 0)
        return;
    m_folder_watch = inotify_add_watch(m_queue, folder_of(file).c_str(), folder_events);
    m_file_watch = inotify_add_watch(m_queue, file.c_str(), file_events);
    // A file that is not there yet is seen coming by its folder's watch.
    m_quiet = m_folder_watch >= 0 && (m_file_watch >= 0 || errno == ENOENT);
}

bool FileWatch::may_have_changed(const std::string& file)
{
    if (!m_quiet || file != m_file)
        return true;
    take_events();
    return !m_quiet;
}

void FileWatch::forget()
{
    for (int* watch : {&m_file_watch, &m_folder_watch}) {
        if (*watch >= 0)
            inotify_rm_watch(m_queue, *watch);
        *watch = -1;
    }
    m_quiet = false;
}

bool FileWatch::counts(int watch, const std::string& name) const
{
    // An overflowed queue (watch -1) may have lost an event of the file.
    if (watch == m_file_watch || watch < 0)
        return true;
    return watch == m_folder_watch && (name.empty() || name == m_name);
}

void FileWatch::take_events()
{
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(m_queue, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const std::string name = event->len > 0 ? event->name : "";
            if (counts(event->wd, name))
                m_quiet = false;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace pacsdk
