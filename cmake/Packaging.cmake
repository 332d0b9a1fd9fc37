# Debian packages of the program, for the build machine's architecture or, in
# a cross build, the target's: `cmake --build <dir> --target package`.

# dpkg names the architecture the compiler builds for. dpkg itself is on every
# Debian system; only a cross build, which needs dpkg-dev anyway, asks
# dpkg-architecture for the architecture of the toolchain file's triplet.
if(CMAKE_CROSSCOMPILING)
    set(MORVANE_DEB_ARCH_QUERY dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH)
else()
    set(MORVANE_DEB_ARCH_QUERY dpkg --print-architecture)
endif()
execute_process(COMMAND ${MORVANE_DEB_ARCH_QUERY}
    OUTPUT_VARIABLE MORVANE_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)

# The package is made apart from the sources, so it carries a Debian revision
# and, as such a package does, a changelog.Debian.gz.
set(MORVANE_DEB_REVISION 1)
set(MORVANE_DEB_VERSION ${PROJECT_VERSION}-${MORVANE_DEB_REVISION})
set(CPACK_PACKAGE_CONTACT "morvane developers <maintainers@morvane.example.org>")

add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)
# Each packaged binary; one left out shows in lintian's check of the package.
foreach(packaged morvane pacsdk pacsdk-trend PACSDK)
    morvane_harden(${packaged})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
# All four parts: the fourth is the build number of the version block.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MORVANE_DEB_REVISION})
set(CPACK_PACKAGE_VENDOR "morvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reads analog inputs of the controller's I/O modules")
set(CPACK_PACKAGE_DESCRIPTION
    "A dialog that reads one analog input channel of an I/O module in a slot of the\n"
    "controller's backplane, or every channel of the module at once, through\n"
    "libPACSDK. The backplane is simulated, or its modules are reached over Modbus\n"
    "TCP or RTU or through the kernel's IIO subsystem, as a backplane file says.\n"
    "The command-line tool pacsdk checks the backplane file and reads the modules\n"
    "from a terminal or a script, with the registers behind each value.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MORVANE_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works the dependencies out from the libraries the program and
# libPACSDK.so link against; for armhf it reads the symbols files of the armhf
# libraries, which multiarch installs beside the host's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time, which no linker dependency names: Qt's
# platform plugins, the font the dialogs' "System" face maps to, and libmodbus
# and libiio, which libPACSDK.so loads when the backplane file names a slot
# that needs them (the versions are those of their Debian 12 shlibs files).
# Wayland sessions need Qt's plugin for it; X11 and the controller's screen do
# not. The trend program links Qt Charts, named here as well so that the package
# says so even where dpkg-shlibdeps is handed a build without it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-dejavu-core, libmodbus5 (>= 3.1.6), libiio0 (>= 0.24), libqt6charts6 (>= 6.4), libpaho-mqtt1.3 (>= 1.3.11)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

# CPack's own package target would make a package whose Depends lack Qt and the C library
# where dpkg-shlibdeps or file is missing, so its configuration goes where that target does
# not look for it, and this target checks first, refusing in one line.
set(CPACK_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/CPackConfig.cmake)
# A build folder configured before keeps CPack's configuration where CMake looks for it.
file(REMOVE ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
include(CPack)
add_custom_target(package
    COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/package_tools.sh "${MORVANE_PACKAGE_REFUSAL}"
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CPACK_OUTPUT_CONFIG_FILE}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    USES_TERMINAL
    VERBATIM)

# Everything defined so far is built first, as CPack's own target builds all before cpack
# installs it; the tests, added later, are not in the package.
function(_morvane_built_targets directory result)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _morvane_built_targets(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(built)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT excluded AND NOT target STREQUAL package)
            list(APPEND built ${target})
        endif()
    endforeach()
    set(${result} ${built} PARENT_SCOPE)
endfunction()
_morvane_built_targets(${PROJECT_SOURCE_DIR} MORVANE_PACKAGED_TARGETS)
add_dependencies(package ${MORVANE_PACKAGED_TARGETS})
