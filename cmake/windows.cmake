# The Windows build, cross-compiled by tools/build-windows with cmake/mingw-w64-x86_64.cmake:
# Win32 is the window system and the sound device, the decoders are the static libraries that
# tools/windows-deps builds into PLOMVEX_WINDOWS_DEPS, and the programs run under Wine here.
if(NOT PLOMVEX_WINDOWS_DEPS)
  message(FATAL_ERROR "PLOMVEX_WINDOWS_DEPS is not set: build for Windows with tools/build-windows")
endif()

# Every part is linked statically: the libraries' own dependencies are named too, in link order.
# zlib's import library (for zlib1.dll, which Windows lacks) sits beside its static one, and
# FindZLIB would take it: the static one is named, also over what an older configuration found.
find_library(PLOMVEX_STATIC_ZLIB NAMES libz.a REQUIRED)
foreach(variable ZLIB_LIBRARY ZLIB_LIBRARY_RELEASE)
  set(${variable} ${PLOMVEX_STATIC_ZLIB} CACHE FILEPATH "zlib, linked statically" FORCE)
endforeach()
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} ${PLOMVEX_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
link_directories(${PLOMVEX_WINDOWS_DEPS}/lib)

set(PLOMVEX_RUNTIME_DIR ${CMAKE_BINARY_DIR}/runtime)

if(PLOMVEX_TESTS)
  enable_testing()
  # GoogleTest from the sources Debian's googletest package installs, built with the same compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(target gtest gtest_main gmock gmock_main)
    target_compile_options(${target} PRIVATE -w)
  endforeach()
  # Wine starts its services while a program runs; listing the tests at build time would leave
  # them holding the build's pipes. The tests are listed when CTest runs them instead.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

add_subdirectory(src)
if(PLOMVEX_TESTS)
  add_subdirectory(tests)
  add_subdirectory(tests/windows)
endif()
