/*
 * Builds and clears device folders under one fixed sysfs path. Installing a device, removing one
 * and removing them all start with the tmpfs check, so a run outside the private mount throws
 * before it touches a file. device_file only puts a path together, without that check.
 */
#include "fake_sysfs.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/vfs.h>

namespace
{

const std::filesystem::path devices = "/sys/bus/iio/devices";

// From linux/magic.h.
constexpr long tmpfs_magic = 0x01021994;

void write_file(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    // The flush brings out a failed write here, where the destructor would drop it; a failed open
    // fails this test too.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

void require_fake_sysfs()
{
    struct statfs filesystem {
    };
    if (statfs("/sys/bus", &filesystem) != 0 || filesystem.f_type != tmpfs_magic)
        throw std::runtime_error("/sys/bus is not a private tmpfs: run this test through "
                                 "tests/iio/in_private_sysfs.sh, as ctest does");
}

void install_device(const FakeDevice& device)
{
    require_fake_sysfs();
    const std::filesystem::path folder = devices / device.id;
    std::filesystem::create_directories(folder);
    write_file(folder / "name", device.name + '\n');
    for (const auto& [file, text] : device.files)
        write_file(folder / file, text + '\n');
    // Written last, so a name in both lists ends up with the exact text.
    for (const auto& [file, text] : device.exact_files)
        write_file(folder / file, text);
}

void remove_device(const std::string& id)
{
    require_fake_sysfs();
    std::filesystem::remove_all(devices / id);
}

void remove_every_device()
{
    require_fake_sysfs();
    std::filesystem::remove_all(devices);
}

std::string device_file(const std::string& id, const std::string& file)
{
    return (devices / id / file).string();
}
