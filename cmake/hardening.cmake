# The distribution's hardening, for every target built here: the stack protector, fortified libc
# calls (checked buffer sizes), format string warnings, and relocations made read-only and bound at
# start (RELRO, BIND_NOW). Where dpkg-buildflags is installed (Debian's dpkg-dev) the flags are its
# own, with every hardening feature on, as a Debian package is built; without it, the same flags
# that the compiler and linker take.
#
# Not in a Debug build, nor with the sanitizers: fortified calls need optimisation (glibc warns
# without it, which -Werror makes an error) and hide the calls that AddressSanitizer checks.
# Optimisation and debug information are left to the build type, and the source paths stay as they
# are, which a debugger reads in a build of one's own.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

function(velmora_hardening_flags out_compile out_link)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        # Ours first: where the user's own DEB_BUILD_MAINT_OPTIONS names an area of its own
        # (hardening=+all,-bindnow), theirs is taken instead.
        set(options "hardening=+all reproducible=-fixfilepath,-fixdebugpath $ENV{DEB_BUILD_MAINT_OPTIONS}")
        set(compile)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${options}"
                        "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            if(kind STREQUAL LDFLAGS)
                set(link ${flags})
            else()
                list(APPEND compile ${flags})
            endif()
        endforeach()
        set(${out_compile} ${compile} PARENT_SCOPE)
        set(${out_link} ${link} PARENT_SCOPE)
        message(STATUS "Hardening flags from dpkg-buildflags: ${compile} ${link}")
        return()
    endif()

    set(compile)
    # -Werror=format-security is checked with -Wformat, without which it is ignored with a warning.
    foreach(flags "-fstack-protector-strong" "-Wformat -Werror=format-security")
        string(MAKE_C_IDENTIFIER "VELMORA_CXX ${flags}" works)
        check_cxx_compiler_flag("${flags}" ${works})
        if(${works})
            separate_arguments(flags UNIX_COMMAND "${flags}")
            list(APPEND compile ${flags})
        endif()
    endforeach()
    # Some compilers fortify by themselves when optimising; a second definition would be a warning.
    set(CMAKE_REQUIRED_FLAGS -O2)
    check_cxx_source_compiles("#ifdef _FORTIFY_SOURCE\n#error fortified already\n#endif\nint main() {}"
                              VELMORA_FORTIFY_NOT_DEFINED)
    if(VELMORA_FORTIFY_NOT_DEFINED)
        list(APPEND compile -D_FORTIFY_SOURCE=2)
    endif()
    set(link)
    foreach(flag relro now)
        check_linker_flag(CXX LINKER:-z,${flag} VELMORA_LINKER_Z_${flag})
        if(VELMORA_LINKER_Z_${flag})
            list(APPEND link -Wl,-z,${flag})
        endif()
    endforeach()
    set(${out_compile} ${compile} PARENT_SCOPE)
    set(${out_link} ${link} PARENT_SCOPE)
    message(STATUS "Hardening flags (no dpkg-buildflags): ${compile} ${link}")
endfunction()

if(NOT VELMORA_SANITIZE)
    velmora_hardening_flags(compile_flags link_flags)
    foreach(flag IN LISTS compile_flags)
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    endforeach()
    foreach(flag IN LISTS link_flags)
        add_link_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    endforeach()
endif()
