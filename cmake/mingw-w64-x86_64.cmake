# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The posix thread model, because the
# win32 one has no std::mutex; everything linked statically, so the programs need no DLL that
# Windows does not ship. PLOMVEX_WINDOWS_DEPS is the prefix of the decoders that
# tools/windows-deps builds; programs built here run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLOMVEX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLOMVEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLOMVEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PLOMVEX_MINGW}-windres)
set(CMAKE_AR ${PLOMVEX_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PLOMVEX_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Seen again by every try_compile, where the cache is not.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLOMVEX_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${PLOMVEX_MINGW})
if(PLOMVEX_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PLOMVEX_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, whatever else the prefixes hold.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(PLOMVEX_WINE NAMES wine64 wine)
if(PLOMVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLOMVEX_WINE})
endif()
