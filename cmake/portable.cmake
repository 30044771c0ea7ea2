# INVITRO_PORTABLE: the intro for people who only want to watch it, on any
# 64-bit Linux desktop with glibc 2.35 or newer and nothing else installed.
# Only the C library's own libraries stay shared; SDL2, libpng, zlib,
# libmodplug, libstdc++ and libgcc are linked in.  Debian ships no static
# SDL2 or libmodplug: scripts/package builds both from Debian's source
# packages and passes their prefixes in CMAKE_PREFIX_PATH.  That SDL2 loads
# the desktop's X11 or Wayland and sound server itself when it starts.
option(INVITRO_PORTABLE "Link all but the C library statically (the release archive)" OFF)

if(INVITRO_PORTABLE)
  # The static libstdc++'s copy-on-write strings reach std::random_device,
  # and through it glibc 2.36's arc4random, even in a program that never
  # asks for one; leaving out the sections nothing calls keeps the program
  # within glibc 2.35 (scripts/package checks it).
  add_link_options(-static-libstdc++ -static-libgcc -Wl,--gc-sections)
  if(TARGET SDL2::SDL2)
    get_target_property(invitro_sdl2_type SDL2::SDL2 TYPE)
  endif()
  if(NOT TARGET SDL2::SDL2-static OR invitro_sdl2_type STREQUAL "SHARED_LIBRARY")
    message(FATAL_ERROR "INVITRO_PORTABLE links SDL2 statically, but the SDL2 found (${SDL2_DIR}) "
                        "is not a static-only build (scripts/package builds one)")
  endif()
endif()

# The libraries found between these two take static archives only.
macro(invitro_static_finds_begin)
  if(INVITRO_PORTABLE)
    set(invitro_saved_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  endif()
endmacro()

# Arguments: the variables listing what was found, each entry checked.
macro(invitro_static_finds_end)
  if(INVITRO_PORTABLE)
    set(CMAKE_FIND_LIBRARY_SUFFIXES ${invitro_saved_suffixes})
    foreach(found_list ${ARGN})
      foreach(lib IN LISTS ${found_list})
        # A path must be an archive; a bare name only the C library's own.
        if((lib MATCHES "/" AND NOT lib MATCHES "\\.a$") OR
           (NOT lib MATCHES "/" AND NOT lib MATCHES "^(m|dl|pthread|rt)$"))
          message(FATAL_ERROR "INVITRO_PORTABLE links only static archives here, but "
                              "${found_list} holds '${lib}' (scripts/package builds the static libraries)")
        endif()
      endforeach()
    endforeach()
  endif()
endmacro()
