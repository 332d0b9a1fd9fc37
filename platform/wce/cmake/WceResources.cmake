# Compiles resource scripts into the standard .res format and links the bytes
# into a target, where the window core's resource functions read them.
#
#   wce_add_resources(target rcfile [INCLUDE_DIRS dir...])
#       the executable's own resource section: an ELF section .rsrc between
#       wce_resource_section_begin and wce_resource_section_end
#   wce_add_resource_module(target rcfile symbol [INCLUDE_DIRS dir...])
#       a further resource set in .rodata between <symbol>_begin and <symbol>_end,
#       for WceLoadResourceModule
#
# The script sees the window core's headers (winres.h), its own folder and the
# INCLUDE_DIRS its caller names, such as a framework's.

# Unversioned where the distribution links it, else the newest of LLVM's versioned names.
set(WCE_LLVM_RC_NAMES)
foreach(version RANGE 10 30)
    list(APPEND WCE_LLVM_RC_NAMES llvm-rc-${version})
endforeach()
list(REVERSE WCE_LLVM_RC_NAMES)
find_program(WCE_LLVM_RC NAMES llvm-rc ${WCE_LLVM_RC_NAMES} REQUIRED)

set(WCE_RESOURCE_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/../include)

# llvm-rc's own preprocessing needs clang; the C compiler of the build does the
# same job and tells us which headers the script includes.
function(_wce_preprocess_rc rcfile output include_dirs)
    get_filename_component(rc_dir ${rcfile} DIRECTORY)
    set(include_flags)
    foreach(dir IN LISTS WCE_RESOURCE_INCLUDE_DIR include_dirs rc_dir)
        get_filename_component(dir ${dir} ABSOLUTE)
        list(APPEND include_flags -I${dir})
    endforeach()
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_C_COMPILER} -E -P -xc -DRC_INVOKED ${include_flags}
                -MD -MF ${output}.d -MT ${output} -o ${output} ${rcfile}
        DEPENDS ${rcfile}
        DEPFILE ${output}.d
        COMMENT "Preprocessing resource script ${rcfile}"
        VERBATIM)
endfunction()

# Files that a script names in ICON, BITMAP, CURSOR and the like are read by
# llvm-rc, not included, so the depfile misses them; the script is scanned for
# quoted names of files that exist instead, and re-scanned when it changes.
function(_wce_rc_file_dependencies rcfile result)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rcfile})
    get_filename_component(rc_dir ${rcfile} DIRECTORY)
    file(STRINGS ${rcfile} lines REGEX "\"[^\"]+\\.[A-Za-z0-9]+\"")
    set(found)
    foreach(line IN LISTS lines)
        string(REGEX MATCHALL "\"[^\"]+\\.[A-Za-z0-9]+\"" names "${line}")
        foreach(name IN LISTS names)
            string(REPLACE "\"" "" name "${name}")
            string(REPLACE "\\\\" "/" name "${name}")
            if(NOT name MATCHES "\\.h$" AND EXISTS ${rc_dir}/${name})
                list(APPEND found ${rc_dir}/${name})
            endif()
        endforeach()
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# Produces <stem>.res in the current binary folder and returns its path.
function(_wce_compile_rc rcfile stem include_dirs result)
    get_filename_component(rcfile ${rcfile} ABSOLUTE)
    get_filename_component(rc_dir ${rcfile} DIRECTORY)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/wce_resources)
    set(preprocessed ${work}/${stem}.rc)
    set(res ${work}/${stem}.res)
    file(MAKE_DIRECTORY ${work})
    _wce_preprocess_rc(${rcfile} ${preprocessed} "${include_dirs}")
    _wce_rc_file_dependencies(${rcfile} data_files)
    # llvm-rc also takes options in the /X form, so an absolute input path such
    # as /c... would be read as an option; "--" ends the options.
    add_custom_command(
        OUTPUT ${res}
        COMMAND ${WCE_LLVM_RC} -no-preprocess -I ${rc_dir} -FO ${res} -- ${preprocessed}
        DEPENDS ${preprocessed} ${data_files}
        COMMENT "Compiling resources ${rcfile}"
        VERBATIM)
    set(${result} ${res} PARENT_SCOPE)
endfunction()

# The assembler embeds the .res byte for byte; the non-executable stack note
# keeps the linker from making the stack executable for this object.
function(_wce_embed_res target res section flags begin end)
    get_filename_component(stem ${res} NAME_WE)
    set(asm ${CMAKE_CURRENT_BINARY_DIR}/wce_resources/${stem}.S)
    file(CONFIGURE OUTPUT ${asm} CONTENT "\
    .section ${section},${flags}
    .balign 4
    .global ${begin}
    .global ${end}
${begin}:
    .incbin \"${res}\"
${end}:
    .section .note.GNU-stack,\"\",%progbits
" @ONLY)
    set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${res})
    target_sources(${target} PRIVATE ${asm})
endfunction()

function(wce_add_resources target rcfile)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" INCLUDE_DIRS)
    _wce_compile_rc(${rcfile} ${target} "${arg_INCLUDE_DIRS}" res)
    _wce_embed_res(${target} ${res} .rsrc "\"a\"" wce_resource_section_begin
                   wce_resource_section_end)
endfunction()

function(wce_add_resource_module target rcfile symbol)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" INCLUDE_DIRS)
    _wce_compile_rc(${rcfile} ${symbol} "${arg_INCLUDE_DIRS}" res)
    _wce_embed_res(${target} ${res} .rodata "\"a\"" ${symbol}_begin ${symbol}_end)
endfunction()
