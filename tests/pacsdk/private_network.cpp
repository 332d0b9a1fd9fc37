#include "private_network.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool failed(std::string& why, const std::string& step)
{
    why = step + ": " + std::strerror(errno);
    return false;
}

bool write_file(const std::string& path, const std::string& text)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written =
        file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0)
        close(file);
    return written;
}

bool enter_namespaces(std::string& why)
{
    if (geteuid() == 0)
        return unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 || failed(why, "unshare -n -m");
    const std::string uid = std::to_string(geteuid());
    const std::string gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0)
        return failed(why, "unshare --user -n -m");
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", "0 " + uid + " 1\n") ||
        !write_file("/proc/self/gid_map", "0 " + gid + " 1\n"))
        return failed(why, "mapping the user into its namespace");
    return true;
}

bool bring_loopback_up(std::string& why)
{
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = control >= 0 && ioctl(control, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ioctl(control, SIOCSIFFLAGS, &request) == 0);
    if (control >= 0)
        close(control);
    return up || failed(why, "bringing loopback up");
}

// A UDP socket on the resolver's port that nobody reads: queries go in and nothing comes out.
bool start_silent_name_server(std::string& why)
{
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return (server >= 0 &&
            bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) ||
           failed(why, "binding the silent name server to 127.0.0.1:53");
}

// Laid over the system's file in the private mount namespace only. A file that does not
// exist needs nothing: glibc then asks 127.0.0.1, and the system's own lookups go through
// the files and DNS alone, not through a local caching service that could answer.
bool lay_over(const char* system_file, const std::string& text, std::string& why)
{
    struct stat existing {
    };
    if (stat(system_file, &existing) != 0)
        return true;
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/pacsdk-netns-XXXXXX";
    const int file = mkstemp(path.data());
    if (file < 0)
        return failed(why, "a file to lay over " + std::string(system_file));
    close(file);
    const bool laid =
        write_file(path, text) && mount(path.c_str(), system_file, nullptr, MS_BIND, nullptr) == 0;
    const int error = errno;
    unlink(path.c_str());
    errno = error;
    return laid || failed(why, "laying a file over " + std::string(system_file));
}

} // namespace

bool enter_network_without_resolver(std::string& why)
{
    return enter_namespaces(why) &&
           (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ||
            failed(why, "making the mounts private")) &&
           bring_loopback_up(why) && start_silent_name_server(why) &&
           lay_over("/etc/resolv.conf", "nameserver 127.0.0.1\n", why) &&
           lay_over("/etc/nsswitch.conf", "hosts: files dns\n", why);
}
