# INVITRO_PORTABLE: the intro for people who only want to watch it, on any
# Linux desktop that has the SDL2 runtime.  SDL2 stays shared, since it picks
# the desktop's video and sound backends, and so do the C library's own
# libraries; libpng, zlib, libmodplug, libstdc++ and libgcc are linked in.
# Debian ships no static libmodplug: scripts/package builds one from Debian's
# source package and passes its prefix in CMAKE_PREFIX_PATH.
option(INVITRO_PORTABLE "Link all but SDL2 and the C library statically (the release archive)" OFF)

if(INVITRO_PORTABLE)
  add_link_options(-static-libstdc++ -static-libgcc)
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
                              "${found_list} holds '${lib}' (scripts/package builds the static libmodplug)")
        endif()
      endforeach()
    endforeach()
  endif()
endmacro()
