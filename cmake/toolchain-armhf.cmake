# Cross build for the controller: 32-bit ARM, hard float, with Debian's
# multiarch packages (the armhf libraries sit beside the host's under
# /usr/lib/arm-linux-gnueabihf) and Qt's code generators taken from the host.
# tools/install-armhf-deps.sh installs everything this file names.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(MORVANE_ARMHF_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${MORVANE_ARMHF_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MORVANE_ARMHF_TRIPLET}-g++)
set(CMAKE_ASM_COMPILER ${MORVANE_ARMHF_TRIPLET}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${MORVANE_ARMHF_TRIPLET})

# Multiarch keeps the target's files under the host's own prefixes, so the
# root is the host's; the cross toolchain's own tree comes first for the C
# runtime. Programs found during configure must be host programs.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_ARMHF_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the armhf .pc files (libmodbus has no CMake config).
set(ENV{PKG_CONFIG_LIBDIR}
    /usr/lib/${MORVANE_ARMHF_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# moc, rcc and uic run on the build machine: Qt finds them in the host's install.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
    OUTPUT_VARIABLE MORVANE_BUILD_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${MORVANE_BUILD_MULTIARCH}/cmake)

# Tests and build-time helpers built for armhf run through user-mode emulation.
# Multiarch puts the armhf dynamic loader where the programs name it, so qemu
# needs no prefix (-L); with one, a test that starts a host program (a Python
# test server, a shell) would have that program crash inside the emulator.
find_program(MORVANE_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_QEMU_ARM})

# Every test of this build runs under emulation; the label lets a run pick
# them out (ctest -L armhf) and tells their results apart from the native ones.
# CMake reads this file more than once while it configures.
get_property(MORVANE_DIRECTORY_LABELS DIRECTORY PROPERTY LABELS)
if(NOT armhf IN_LIST MORVANE_DIRECTORY_LABELS)
    set_property(DIRECTORY APPEND PROPERTY LABELS armhf)
endif()
