# The hardening flags Debian builds its packages with, as dpkg-buildflags gives them: the stack
# protector, fortified C library calls, read-only relocations and immediate binding. The rest of
# what it gives is left out: optimisation and debug info follow the build type, position
# independence is CMake's and Qt's to choose, and -Wdate-time would flag the About box's build date.
find_program(OV_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT OV_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
    return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${OV_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(ov_${kind} UNIX_COMMAND "${flags}")
endforeach()
set(ov_compile_hardening ${ov_CXXFLAGS})
list(FILTER ov_compile_hardening INCLUDE REGEX "^-(fstack-|fcf-protection|Wformat|Werror=format)")
set(ov_fortify ${ov_CPPFLAGS})
list(FILTER ov_fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER ov_LDFLAGS INCLUDE REGEX "^-Wl,-z,")
target_compile_options(ov_common INTERFACE ${ov_compile_hardening})
# The C library's fortified calls need the optimiser; a build without it goes without them.
target_compile_options(ov_common INTERFACE "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${ov_fortify}>")
target_link_options(ov_common INTERFACE ${ov_LDFLAGS})
