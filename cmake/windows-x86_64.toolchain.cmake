# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread). scripts/build-windows uses it; by hand:
#   cmake -S . -B build/windows --toolchain cmake/windows-x86_64.toolchain.cmake \
#     -DINVITRO_WINDOWS_PREFIXES="SDL2-PREFIX;PNG-PREFIX;MODPLUG-PREFIX"
# Test programs run through wine (ctest does that by itself).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(INVITRO_WINDOWS_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${INVITRO_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${INVITRO_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${INVITRO_WINDOWS_TRIPLE}-windres)
set(PKG_CONFIG_EXECUTABLE ${INVITRO_WINDOWS_TRIPLE}-pkg-config)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Where the cross-built libraries are installed, one prefix each.
set(INVITRO_WINDOWS_PREFIXES "" CACHE STRING "Install prefixes of the libraries built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES INVITRO_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${INVITRO_WINDOWS_TRIPLE} ${INVITRO_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(pkg_dirs "")
foreach(prefix IN LISTS INVITRO_WINDOWS_PREFIXES)
  list(APPEND pkg_dirs ${prefix}/lib/pkgconfig)
endforeach()
list(APPEND pkg_dirs /usr/${INVITRO_WINDOWS_TRIPLE}/lib/pkgconfig)
string(REPLACE ";" ":" pkg_dirs "${pkg_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_dirs}")

# Everything links statically: invitro.exe needs no DLL beside it.
set(ZLIB_USE_STATIC_LIBS ON)
