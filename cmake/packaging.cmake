# Install rules and the release archive.
#
#   cmake --install build --prefix P                     invitro in P/bin, the
#                                                        information file in P/share/doc/invitro
#   cmake --install build --prefix P --component tools   the authoring and capture tools
#   scripts/package                                      the release archive (CPack)
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME intro)
install(TARGETS invitro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT intro)
install(FILES ${INVITRO_INFORMATION_FILE_PATH} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT intro)

# Every program under tools/, only when its component is asked for.
function(invitro_tool_programs dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(programs)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND programs ${target})
    endif()
  endforeach()
  foreach(subdir IN LISTS subdirs)
    invitro_tool_programs(${subdir} more)
    list(APPEND programs ${more})
  endforeach()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()
# The tools are built on Linux only (not for Windows).
if(NOT WIN32)
  invitro_tool_programs(${PROJECT_SOURCE_DIR}/tools INVITRO_TOOL_PROGRAMS)
  install(TARGETS ${INVITRO_TOOL_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT tools EXCLUDE_FROM_ALL)
endif()

# The release archive holds one folder: the program with the information file
# beside it, a README for viewers and the licence texts of what is linked in,
# which scripts/package gathers into INVITRO_LICENCE_DIR.
set(INVITRO_LICENCE_DIR ${PROJECT_BINARY_DIR}/licences CACHE PATH "Licence texts for the release archive")
configure_file(${CMAKE_CURRENT_LIST_DIR}/release-README.txt.in ${PROJECT_BINARY_DIR}/release/README.txt @ONLY)
install(TARGETS invitro RUNTIME DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${INVITRO_INFORMATION_FILE_PATH} ${PROJECT_BINARY_DIR}/release/README.txt
        DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
install(DIRECTORY ${INVITRO_LICENCE_DIR}/ DESTINATION licences COMPONENT archive EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME invitro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME invitro-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL archive)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
