# Debian's hardening flags, as its own packages are built (dpkg-buildflags with every hardening
# feature): the stack protector, format string checks, fortified C library calls, relocations
# read-only and bound at start. -Wdate-time is left out: the version gate compares the build's own
# date and time, so the build stamp is the build's date by design.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
option(PIECEWORK_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(PIECEWORK_HARDENING AND NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (dpkg-dev): built without Debian's hardening flags")
elseif(PIECEWORK_HARDENING)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(REPLACE "-Wdate-time" "" debian_CPPFLAGS "${debian_CPPFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${debian_LDFLAGS}")
endif()
