/*
 * Builds and alters chip folders under /sys/class/hwmon for the tests. Each function that touches
 * the tree first checks that /sys/class is a tmpfs, and throws before changing anything if it is
 * not. Installing creates the folder first, because writing a file does not create it.
 */
#include "fake_hwmon.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/vfs.h>

namespace
{

const std::filesystem::path hwmon_class = "/sys/class/hwmon";
const std::filesystem::path fake_devices = "/sys/class/fake-devices";

// From linux/magic.h.
constexpr long tmpfs_magic = 0x01021994;

} // namespace

void require_fake_hwmon()
{
    struct statfs filesystem {
    };
    if (statfs("/sys/class", &filesystem) != 0 || filesystem.f_type != tmpfs_magic)
        throw std::runtime_error("/sys/class is not a private tmpfs: run this test through "
                                 "tests/iio/in_private_sysfs.sh, as ctest does");
}

void write_chip_file(const std::string& number, const std::string& file, const std::string& text)
{
    require_fake_hwmon();
    std::ofstream written(hwmon_class / number / file);
    written << text;
    // A stream fails silently; flushing here turns a failed open or write into an exception.
    if (!written.flush())
        throw std::runtime_error("cannot write " + file + " of " + number);
}

void install_chip(const FakeChip& chip)
{
    require_fake_hwmon();
    const std::filesystem::path folder = hwmon_class / chip.number;
    std::filesystem::create_directories(folder);
    write_chip_file(chip.number, "name", chip.name + '\n');
    for (const auto& [file, text] : chip.inputs)
        write_chip_file(chip.number, file, text + '\n');
    if (!chip.device.empty()) {
        std::filesystem::create_directories(chip.device);
        // This throws if the link already exists, so a chip with a device needs a removal before
        // it is installed again.
        std::filesystem::create_directory_symlink(chip.device, folder / "device");
    }
}

void remove_every_chip()
{
    // Paths that do not exist are no error, so this also works before the first install.
    require_fake_hwmon();
    std::filesystem::remove_all(hwmon_class);
    std::filesystem::remove_all(fake_devices);
}

void renumber_chip(const std::string& number, const std::string& renumbered)
{
    require_fake_hwmon();
    std::filesystem::rename(hwmon_class / number, hwmon_class / renumbered);
}
