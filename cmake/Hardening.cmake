# The hardening that dpkg-buildflags gives Debian's packages (hardening=+all): stack
# protection, fortified libc calls, format checks, read-only relocations and immediate
# binding, for the packaged binaries and all of ours that they link, in every build that a
# package can be made from, wherever dpkg-buildflags is installed; the tests' own code goes
# without them. Only the flags that hardening adds are taken, never its optimisation or
# debugging flags, which stay the build type's. The sanitizers' builds go without them:
# fortified calls would pass the sanitizers by.
set(MORVANE_PACKAGE_REFUSAL "")
find_program(MORVANE_DPKG_BUILDFLAGS dpkg-buildflags)
if(MORVANE_SANITIZE OR MORVANE_FUZZ)
    set(MORVANE_PACKAGE_REFUSAL "a build with the sanitizers makes no package")
elseif(NOT MORVANE_DPKG_BUILDFLAGS)
    set(MORVANE_PACKAGE_REFUSAL
        "the build was configured without dpkg-buildflags (package dpkg-dev), whose hardening a package needs: install it and configure again")
else()
    function(_morvane_hardening_flags variable result)
        foreach(hardening +all -all)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${hardening}
                        ${MORVANE_DPKG_BUILDFLAGS} --get ${variable}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(flags${hardening} UNIX_COMMAND "${flags}")
        endforeach()
        list(REMOVE_ITEM flags+all ${flags-all})
        set(${result} ${flags+all} PARENT_SCOPE)
    endfunction()
    _morvane_hardening_flags(CPPFLAGS MORVANE_HARDENING_CPPFLAGS)
    _morvane_hardening_flags(CXXFLAGS MORVANE_HARDENING_CFLAGS)
    _morvane_hardening_flags(LDFLAGS MORVANE_HARDENING_LDFLAGS)
    message(STATUS "Hardening from dpkg-buildflags: ${MORVANE_HARDENING_CPPFLAGS} "
                   "${MORVANE_HARDENING_CFLAGS} ${MORVANE_HARDENING_LDFLAGS}")
endif()

# Hardens a packaged binary and every target of ours that it links, once each.
function(morvane_harden target)
    get_property(done GLOBAL PROPERTY MORVANE_HARDENED_TARGETS)
    if(NOT MORVANE_DPKG_BUILDFLAGS OR MORVANE_PACKAGE_REFUSAL OR NOT TARGET ${target}
       OR target IN_LIST done)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY MORVANE_HARDENED_TARGETS ${target})
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    if(imported)
        return()
    endif()
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        # _FORTIFY_SOURCE needs the optimiser, which a Debug build goes without.
        target_compile_options(${target} PRIVATE
            "$<$<AND:$<COMPILE_LANGUAGE:C,CXX>,$<NOT:$<CONFIG:Debug>>>:${MORVANE_HARDENING_CPPFLAGS}>"
            "$<$<COMPILE_LANGUAGE:C,CXX>:${MORVANE_HARDENING_CFLAGS}>")
        if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
            target_link_options(${target} PRIVATE ${MORVANE_HARDENING_LDFLAGS})
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
        if(link AND NOT link MATCHES "^\\$<")
            morvane_harden(${link})
        endif()
    endforeach()
endfunction()
