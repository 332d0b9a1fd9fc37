#include "private_network.h"

#include <arpa/inet.h>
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

#include <fstream>
#include <thread>
#include <vector>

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

// The answer to a DNS query: every A question gets the addresses, any other none.
std::vector<uint8_t> answer_to(const uint8_t* query, std::size_t length,
                               const std::vector<in_addr_t>& addresses)
{
    std::size_t end = 12;
    while (end < length && query[end] != 0)
        end += query[end] + 1u;
    end += 5; // the name's last byte, its type and its class
    if (end > length)
        return {};
    const bool asks_a = query[end - 4] == 0 && query[end - 3] == 1;
    const std::size_t count = asks_a ? addresses.size() : 0;
    std::vector<uint8_t> answer(query, query + end);
    answer[2] = 0x81; // an answer, recursion desired
    answer[3] = 0x80; // recursion available, no error
    answer[4] = 0;
    answer[5] = 1;
    answer[6] = 0;
    answer[7] = static_cast<uint8_t>(count);
    for (std::size_t at = 8; at < 12; ++at)
        answer[at] = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&addresses[index]);
        answer.insert(answer.end(), {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4});
        answer.insert(answer.end(), bytes, bytes + 4);
    }
    return answer;
}

// A UDP server on the resolver's port: without addresses nobody reads it, and queries go in
// and nothing comes out; with them, a thread answers each query.
bool start_name_server(in_addr_t address_in_network_order, const std::vector<in_addr_t>& addresses,
                       std::string& why)
{
    const int server = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = address_in_network_order;
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return failed(why, "binding a name server to port 53");
    if (addresses.empty())
        return true;
    std::thread([server, addresses] {
        for (;;) {
            uint8_t query[512];
            sockaddr_in client{};
            socklen_t size = sizeof client;
            const ssize_t got = recvfrom(server, query, sizeof query, 0,
                                         reinterpret_cast<sockaddr*>(&client), &size);
            if (got <= 0)
                continue;
            const std::vector<uint8_t> answer =
                answer_to(query, static_cast<std::size_t>(got), addresses);
            sendto(server, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&client),
                   size);
        }
    }).detach();
    return true;
}

// An address of the system's resolver, given to loopback in the private network so that a
// silent server can stand in for it there.
bool take_over_address(in_addr_t address_in_network_order, int alias, std::string& why)
{
    if ((ntohl(address_in_network_order) >> 24) == 127)
        return true;
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, IFNAMSIZ, "lo:%d", alias);
    auto* address = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = address_in_network_order;
    const bool taken = control >= 0 && ioctl(control, SIOCSIFADDR, &request) == 0;
    if (control >= 0)
        close(control);
    return taken || failed(why, "giving loopback the resolver's address");
}

// The IPv4 name servers that /etc/resolv.conf names; glibc's 127.0.0.1 when it names none.
std::vector<in_addr_t> configured_name_servers()
{
    std::vector<in_addr_t> servers;
    std::ifstream config("/etc/resolv.conf");
    for (std::string word; config >> word;) {
        in_addr address{};
        std::string server;
        if (word == "nameserver" && config >> server &&
            inet_pton(AF_INET, server.c_str(), &address) == 1)
            servers.push_back(address.s_addr);
    }
    if (servers.empty())
        servers.push_back(htonl(INADDR_LOOPBACK));
    return servers;
}

// Where the mounts cannot be made private (in a chroot, whose root is no mount of its own),
// nothing is laid over the system's files: the resolver they name is silenced in its place.
bool stand_in_for_configured_resolvers(const std::vector<in_addr_t>& addresses, std::string& why)
{
    int alias = 0;
    for (const in_addr_t server : configured_name_servers()) {
        if (!take_over_address(server, ++alias, why) || !start_name_server(server, addresses, why))
            return false;
    }
    return true;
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

bool enter_network_with_name_server(const std::vector<in_addr_t>& addresses, std::string& why)
{
    if (!enter_namespaces(why) || !bring_loopback_up(why))
        return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return stand_in_for_configured_resolvers(addresses, why);
    return start_name_server(htonl(INADDR_LOOPBACK), addresses, why) &&
           lay_over("/etc/resolv.conf", "nameserver 127.0.0.1\n", why) &&
           lay_over("/etc/nsswitch.conf", "hosts: files dns\n", why);
}

} // namespace

bool enter_private_tmpfs(const char* mount_point, std::string& why)
{
    if (!enter_namespaces(why))
        return false;
    // As the IIO tests' script does: /sys is a mount of its own even in a chroot, and made
    // private before anything is mounted under it, nothing reaches the system's.
    if (mount(nullptr, "/sys", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed(why, "making /sys private");
    return mount("pacsdk-test", mount_point, "tmpfs", 0, "mode=0755") == 0 ||
           failed(why, std::string("mounting a tmpfs on ") + mount_point);
}

bool enter_network_without_resolver(std::string& why)
{
    return enter_network_with_name_server({}, why);
}

bool enter_network_answering(const std::vector<in_addr_t>& addresses, std::string& why)
{
    return enter_network_with_name_server(addresses, why);
}
