# cmake -DBUILD_DIR=... -DINFORMATION_FILE=... -DPREFIX=... -P check_install.cmake
function(install_into prefix)
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARGN} failed: ${status}")
  endif()
  file(GLOB_RECURSE files RELATIVE ${prefix} ${prefix}/*)
  list(SORT files)
  set(installed ${files} PARENT_SCOPE)
endfunction()

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}:\n  installed: ${actual}\n  expected:  ${expected}")
  endif()
  message(STATUS "ok   ${what}: ${actual}")
endfunction()

install_into(${PREFIX}/default)
expect("the default install" "${installed}" "bin/invitro;share/doc/invitro/${INFORMATION_FILE}")

install_into(${PREFIX}/tools --component tools)
expect("the tools component" "${installed}" "bin/invitro-capture;bin/module_tool;bin/picture_tool;bin/use_picture;bin/use_song")
file(REMOVE_RECURSE ${PREFIX})
