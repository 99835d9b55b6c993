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

# Boost.Math, CLI11 and nlohmann's JSON are headers only: Debian's own are used as they stand.
# Only their folders are seen, through links of their own, never the rest of /usr/include,
# whose headers are Linux's.
set(PLOMVEX_HEADER_ONLY ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${PLOMVEX_HEADER_ONLY})
foreach(folder boost CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: tools/install-deps windows installs it")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${PLOMVEX_HEADER_ONLY}/${folder} SYMBOLIC)
endforeach()
foreach(target Boost::headers CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${PLOMVEX_HEADER_ONLY}
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${PLOMVEX_HEADER_ONLY})
endforeach()

set(PLOMVEX_RUNTIME_DIR ${CMAKE_BINARY_DIR}/runtime)

# -O2 as on Linux: at -O3 GCC 12 warns of overlapping copies inside std::string that cannot
# happen (its bug 105329), which -Werror turns into a failed build.
foreach(language C CXX)
  string(REPLACE "-O3" "-O2" CMAKE_${language}_FLAGS_RELEASE "${CMAKE_${language}_FLAGS_RELEASE}")
endforeach()

# No link time in the programs' headers: the same sources link to the same bytes, and the packages
# date their files by the commit instead.
add_link_options(-Wl,--no-insert-timestamp)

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
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/tests/windows/under_wine.sh
        ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
endif()

add_subdirectory(src)
add_subdirectory(po)
include(cmake/shipped_kinds.cmake)

# tools/measure-windows measures the program against this bare window with the same controls,
# manifest and loop.
file(WRITE ${CMAKE_BINARY_DIR}/measure_bare.rc
  "#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${PROJECT_SOURCE_DIR}/src/platform/windows/plomvex.manifest\"\n")
add_executable(plomvex_measure_bare WIN32 tools/measure_bare/win32_main.cpp ${CMAKE_BINARY_DIR}/measure_bare.rc)
target_link_options(plomvex_measure_bare PRIVATE -municode $<$<CONFIG:Release>:-s>)
target_link_libraries(plomvex_measure_bare PRIVATE user32 gdi32 comctl32)
if(PLOMVEX_TESTS)
  add_subdirectory(tests)
  add_subdirectory(tests/windows)
endif()
