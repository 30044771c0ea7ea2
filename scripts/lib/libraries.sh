# shellcheck shell=bash
# The third-party libraries the intro is built against where Debian's own
# packages do not fit, each built once from Debian's source package (the
# versions are in scripts/lib/versions.sh) into the build cache of
# scripts/lib/debian.sh.  One recipe per library, for three targets:
#   linux    static libmodplug and SDL2 for the release archive
#            (scripts/package); libpng and zlib there are Debian's own
#   windows  64-bit Windows with MinGW-w64 (scripts/build-windows): SDL2,
#            libpng, libmodplug, and GoogleTest for the test programs
#   web      emscripten, without threads (scripts/build-web): zlib, libpng,
#            libmodplug and SDL2
#   fuzz     clang with libFuzzer's coverage, ASan and UBSan (scripts/lib/fuzz.sh):
#            a static libmodplug, so the module fuzzer is guided inside it
# Source it from bash after scripts/lib/debian.sh and scripts/lib/versions.sh.
#
#   library_prefix [--exact] TARGET LIBRARY
#       Builds LIBRARY (zlib, png, modplug, sdl2 or gtest) for TARGET unless
#       the cache holds it, and prints its install prefix.  --exact refuses a
#       source version other than the pinned one (debian_source --exact).
#       A library another one needs (web libpng needs zlib) is built first.
#       The prefix holds the source package's licence as PREFIX/copyright.
#
# Every build is cached under the key
#   TAG-COMPILER-rRECIPE-LIBRARY-VERSION
# e.g. windows-x86_64-gcc12-posix-r1-sdl2-2.26.5+dfsg-1, where VERSION is the
# one really unpacked, without its epoch ("1:"): emcc fails on a "%" in a
# path, and ":" would split a search path.  Raise the target's RECIPE in
# _library_target when a recipe below changes what it makes for it.

# Prints "TAG COMPILER RECIPE" for target $1, or fails for an unknown one.
_library_target() {
  case $1 in
    linux) echo "linux-x86_64-static gcc$(gcc -dumpfullversion) 2" ;;
    windows) echo "windows-x86_64 gcc$(x86_64-w64-mingw32-g++-posix -dumpversion) 3" ;;
    web) echo "web emscripten$(emcc -dumpversion) 3" ;;
    fuzz) echo "fuzz-x86_64 clang$(clang-14 -dumpversion) 2" ;;
    *) echo "library_prefix: unknown target '$1' (linux, windows, web or fuzz)" >&2; return 2 ;;
  esac
}

# Is library $2 built for target $1?
_library_wanted() {
  case $1:$2 in
    linux:modplug | linux:sdl2) ;;
    windows:sdl2 | windows:png | windows:modplug | windows:gtest) ;;
    web:zlib | web:png | web:modplug | web:sdl2) ;;
    fuzz:modplug) ;;
    *) return 1 ;;
  esac
}

library_prefix() {
  local exact=()
  if [ "${1:-}" = --exact ]; then
    exact=(--exact)
    shift
  fi
  if [ $# -ne 2 ]; then
    echo "usage: library_prefix [--exact] TARGET LIBRARY" >&2
    return 2
  fi
  local target=$1 library=$2 tag compiler recipe src version zlib=""
  read -r tag compiler recipe < <(_library_target "$target") || return 2
  if ! _library_wanted "$target" "$library"; then
    echo "library_prefix: no recipe for $library on $target" >&2
    return 2
  fi
  case $library in
    zlib) src=$(debian_source "${exact[@]}" zlib "$ZLIB_VERSION") || return 1 ;;
    png) src=$(debian_source "${exact[@]}" libpng1.6 "$PNG_VERSION") || return 1 ;;
    modplug) src=$(debian_source "${exact[@]}" libmodplug "$MODPLUG_VERSION") || return 1 ;;
    sdl2) src=$(debian_source "${exact[@]}" libsdl2 "$SDL2_VERSION") || return 1 ;;
    gtest) src=/usr/src/googletest ;;
  esac
  if [ "$library" = gtest ]; then
    version=$(dpkg-query -W -f='${Version}' googletest) || return 1
  else
    version=$(debian_source_version "$src")
  fi
  if [ "$target:$library" = web:png ]; then
    zlib=$(library_prefix "${exact[@]}" web zlib) || return 1
  fi
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  cached_build "$tag-$compiler-r$recipe-$library-${version#*:}" \
    _library_recipe "$target" "$library" "$src" "$root" $zlib
}

# The recipes.  cached_build runs them in a shell of their own under set -e,
# so the first step that fails ends the build.  Each step's output goes to
# PREFIX/build.log, shown when the step fails.

# PREFIX TARGET LIBRARY SOURCE REPOSITORY-ROOT [ZLIB-PREFIX]
_library_recipe() {
  local prefix=$1 target=$2 library=$3 src=$4 root=$5 zlib=${6:-}
  local mingw=x86_64-w64-mingw32
  # The web's C flags: no -pthread, as the page runs without threads.
  local web_cflags=-O2
  # The fuzzing build's: libFuzzer's coverage without its main, ASan, and
  # UBSan's checks for faults that reach outside an array or crash (an
  # index out of bounds, division by zero, a null pointer).  Left out are
  # the checks the mixer and loaders trip on every song, which x86 carries
  # out as the code means them: misaligned loads, shifts of negative
  # values, signed and float-to-int overflow.  What such arithmetic makes
  # of an index or a size, ASan and the bounds check still see.
  local fuzz_cflags="-g -O1 -fsanitize=fuzzer-no-link,address,undefined"
  fuzz_cflags+=" -fno-sanitize=alignment,shift,signed-integer-overflow,float-cast-overflow"
  fuzz_cflags+=" -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  case $library in
    zlib)
      _library_source_copy "$prefix" "$src"
      (
        cd "$prefix/.build" || exit 1
        quiet "$prefix/build.log" env CFLAGS="$web_cflags" emconfigure ./configure --static --prefix="$prefix"
        quiet "$prefix/build.log" nice emmake make -j"$(nproc)" libz.a
        quiet "$prefix/build.log" emmake make install
      )
      ;;
    png)
      local options=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF)
      case $target in
        # The static zlib: with the import library the program would need zlib1.dll.
        windows) options+=(-DZLIB_LIBRARY="/usr/$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$mingw/include") ;;
        web)
          options+=(-DCMAKE_C_FLAGS="$web_cflags" -DZLIB_INCLUDE_DIR="$zlib/include"
            -DZLIB_LIBRARY="$zlib/lib/libz.a" -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF) ;;
      esac
      _library_cmake_configure "$prefix" "$target" "$src" "$root" "${options[@]}"
      _library_cmake_install "$prefix"
      ;;
    modplug)
      local configure=(./configure --prefix="$prefix" --disable-shared --enable-static) make=(make)
      case $target in
        linux) configure+=(--with-pic) ;;
        windows) configure+=(--host="$mingw" CC="$mingw-gcc-posix" CXX="$mingw-g++-posix") ;;
        # Its config.sub predates wasm32; the i686 name only gets past it.
        web)
          configure=(emconfigure "${configure[@]}" --host=i686-pc-linux-gnu
            CFLAGS="$web_cflags" CXXFLAGS="$web_cflags")
          make=(emmake make) ;;
        fuzz)
          # The mixer reads a channel's volume envelope one node before its
          # table when the instrument it plays has none (a tone portamento
          # keeps the envelope on): inside the instrument, never outside
          # it, and no check of the bytes can refuse it.  UBSan leaves the
          # mixer's note step alone for it; ASan still watches it.
          printf '[undefined]\nfun:*ReadNote*\n' >"$prefix/ubsan-ignore.txt"
          fuzz_cflags+=" -fsanitize-ignorelist=$prefix/ubsan-ignore.txt"
          configure+=(CC=clang-14 CXX=clang++-14 CFLAGS="$fuzz_cflags" CXXFLAGS="$fuzz_cflags"
            LDFLAGS="-fsanitize=address,undefined") ;;
      esac
      _library_source_copy "$prefix" "$src"
      (
        cd "$prefix/.build" || exit 1
        quiet "$prefix/build.log" "${configure[@]}"
        quiet "$prefix/build.log" nice "${make[@]}" -j"$(nproc)"
        quiet "$prefix/build.log" "${make[@]}" install
      )
      ;;
    sdl2)
      local options checks
      read -r -a options < <(_library_sdl2_options "$target")
      # The web's configure checks, each a compile and a link under emcc,
      # answered from the record for this emscripten (same SDL_config.h).
      checks=$(_library_sdl2_checks "$root" "$target")
      if [ -n "$checks" ]; then
        options=(-C "$checks" "${options[@]}")
      fi
      _library_cmake_configure "$prefix" "$target" "$src" "$root" "${options[@]}"
      if [ "$target" = linux ]; then
        _library_sdl2_backends "$prefix/.build/SDL_config.h.intermediate"
      fi
      _library_cmake_install "$prefix"
      ;;
    gtest)
      _library_cmake_configure "$prefix" "$target" "$src" "$root" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
      _library_cmake_install "$prefix"
      ;;
  esac
  rm -rf "$prefix/.build"
  # The licence of what was built, for the downloads that ship it.
  if [ -f "$src/debian/copyright" ]; then
    cp "$src/debian/copyright" "$prefix/copyright"
  fi
}

# PREFIX SOURCE: a copy of SOURCE in PREFIX/.build, for the configure
# scripts, which build in their source folder.  It also keeps the cached
# source's path, which holds the epoch's "%", out of emcc's arguments.
_library_source_copy() {
  mkdir -p "$1/.build"
  cp -a "$2/." "$1/.build/"
}

# PREFIX TARGET SOURCE REPOSITORY-ROOT OPTIONS...: configures a CMake
# project to build in PREFIX/.build.
_library_cmake_configure() {
  local prefix=$1 target=$2 src=$3 root=$4 cmake=(cmake)
  shift 4
  case $target in
    windows) cmake+=(--toolchain "$root/cmake/windows-x86_64.toolchain.cmake") ;;
    web) cmake=(emcmake cmake) ;;
  esac
  quiet "$prefix/build.log" "${cmake[@]}" -S "$src" -B "$prefix/.build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
}

# PREFIX: builds the configured project and installs it into PREFIX.
_library_cmake_install() {
  quiet "$1/build.log" nice cmake --build "$1/.build" -j"$(nproc)"
  quiet "$1/build.log" cmake --install "$1/.build"
}

# SDL2's configure options for target $1, on one line: only what the intro
# calls (video, rendering, audio, events, timers and what they need), none
# of joysticks, haptics, HIDAPI, sensors, power, locale, the filesystem
# paths or the misc calls; and the drivers the downloads use.  The release
# archive keeps X11, Wayland, PulseAudio, PipeWire and ALSA (checked by
# _library_sdl2_backends), D-Bus (the screen saver held off) and the dummy
# drivers (SDL_AUDIODRIVER=dummy where there is no sound card); Windows
# keeps the disk driver too, which its sound device's test writes through.
_library_sdl2_options() {
  local options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_VULKAN=OFF -DSDL_OFFSCREEN=OFF)
  case $1 in
    linux)
      options+=(-DSDL_DISKAUDIO=OFF -DSDL_OSS=OFF -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF
        -DSDL_SNDIO=OFF -DSDL_KMSDRM=OFF -DSDL_RPI=OFF -DSDL_VIVANTE=OFF -DSDL_DIRECTFB=OFF -DSDL_IBUS=OFF) ;;
    windows) options+=(-DSDL_XINPUT=OFF) ;;
    web) options+=(-DSDL_DISKAUDIO=OFF -DSDL_THREADS=OFF -DSDL_ATOMIC=ON) ;;
  esac
  echo "${options[@]}"
}

# The recorded answers to SDL2's configure checks for target $2 with this
# compiler (scripts/record-sdl2-checks), as a CMake initial cache file below
# repository $1; nothing where none is recorded, and the checks run.
_library_sdl2_checks() {
  local tag compiler recipe file
  read -r tag compiler recipe < <(_library_target "$2") || return 2
  file=$1/scripts/lib/sdl2-checks/$tag-$compiler.cmake
  if [ -f "$file" ]; then
    echo "$file"
  fi
}

# The release archive's SDL2: the desktop's libraries are loaded when SDL
# starts, so none is needed at link time.  Each backend whose development
# headers are missing would be left out silently: fails instead, naming
# them.  $1: the configured SDL_config.h.
_library_sdl2_backends() {
  local backend missing=()
  for backend in VIDEO_DRIVER_X11 VIDEO_DRIVER_WAYLAND AUDIO_DRIVER_PULSEAUDIO AUDIO_DRIVER_PIPEWIRE AUDIO_DRIVER_ALSA; do
    grep -q "^#define SDL_${backend}_DYNAMIC " "$1" || missing+=("$backend")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "libraries: SDL2 would be built without ${missing[*]} (their development headers are missing: scripts/install-deps --release)" >&2
    return 1
  fi
}
