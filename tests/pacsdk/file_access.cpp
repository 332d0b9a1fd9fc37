/*
 * Gives tests a scratch folder, a file writer and a scope in which file permissions bind even
 * root. The scope lowers two capabilities of its thread when it begins and raises them when it
 * ends. Anything that needs root's override, such as preparing files, belongs outside it.
 */
#include "file_access.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// The capabilities of the calling thread, by the raw system calls: glibc has no wrapper and
// libcap would be one more package for two calls.
struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 splits each 64-bit set into two 32-bit words; both override bits lie in the first.
    __user_cap_data_struct data[2]{};
};

bool read_capabilities(Capabilities& caps)
{
    return syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool write_capabilities(Capabilities& caps)
{
    return syscall(SYS_capset, &caps.header, caps.data) == 0;
}

constexpr unsigned override_bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

TemporaryFolder::TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/pacsdk-test-XXXXXX";
    if (mkdtemp(path.data()) == nullptr)
        throw std::runtime_error("cannot make a folder like " + path);
    m_path = path;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // remove_all must list and search the folder, so the owner's bits come back first.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

PermissionsApply::PermissionsApply()
{
    Capabilities caps;
    if (!read_capabilities(caps))
        throw std::runtime_error("capget failed");
    if ((caps.data[0].effective & override_bits) == 0)
        return;
    // Only the effective set shrinks; the permitted set keeps the bits, which lets the destructor
    // raise them again.
    caps.data[0].effective &= ~override_bits;
    if (!write_capabilities(caps))
        throw std::runtime_error("capset failed: cannot lower this root's capabilities");
    m_lowered = true;
}

// Every later test would run without them, so failing to restore them ends the run.
PermissionsApply::~PermissionsApply()
{
    if (!m_lowered)
        return;
    Capabilities caps;
    if (!read_capabilities(caps))
        std::abort();
    // The kernel refuses an effective bit that is not permitted, hence the mask.
    caps.data[0].effective |= override_bits & caps.data[0].permitted;
    if (!write_capabilities(caps))
        std::abort();
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings out a failed write here; a failed open also leaves the stream in error and
    // ends in the throw.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}
