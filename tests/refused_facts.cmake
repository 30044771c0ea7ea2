# How the tests try facts the build must refuse: facts/party.txt with one
# fact changed, and what the build then says.
#
#   invitro_refused_facts_case(<"name|Key|value|..."> <dir>)
#       facts/party.txt with one fact changed, written to <dir>/<name>/;
#       sets refused_name, refused_dir (<dir>/<name>), refused_facts (the
#       changed file in it) and refused_more (the case's fields after the
#       value, a list)
#   invitro_refused_facts_compile_test(<"name|Key|value|message"> <dir> <label>
#                                      SOURCE <file> LINK <targets> [INCLUDE <dirs>])
#       the test <label>.<dir's name>.<name>: <file>, compiled against the
#       header of those facts, does not compile, and the build says <message>
include_guard(GLOBAL)

function(invitro_refused_facts_case case dir)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 key)
  list(GET fields 2 value)
  list(SUBLIST fields 3 -1 more)
  file(READ "${PROJECT_SOURCE_DIR}/facts/party.txt" facts)
  string(REGEX REPLACE "\n${key}=[^\n]*" "\n${key}=${value}" facts "${facts}")
  _invitro_write_if_changed("${dir}/${name}/party.txt" "${facts}")
  set(refused_name ${name} PARENT_SCOPE)
  set(refused_dir ${dir}/${name} PARENT_SCOPE)
  set(refused_facts ${dir}/${name}/party.txt PARENT_SCOPE)
  set(refused_more "${more}" PARENT_SCOPE)
endfunction()

function(invitro_refused_facts_compile_test case dir label)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "SOURCE" "LINK;INCLUDE")
  invitro_refused_facts_case("${case}" "${dir}")
  get_filename_component(group "${dir}" NAME)
  set(target ${group}_${refused_name})
  set(test ${label}.${group}.${refused_name})
  invitro_party_header(${refused_dir}/include/facts/party.h FACTS ${refused_facts})
  # Left out of the build: only the test builds it.
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${arg_SOURCE})
  target_include_directories(${target} BEFORE PRIVATE ${refused_dir}/include ${arg_INCLUDE})
  target_link_libraries(${target} PRIVATE ${arg_LINK})
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${target})
  set_tests_properties(${test} PROPERTIES
    LABELS ${label} PASS_REGULAR_EXPRESSION "${refused_more}" RESOURCE_LOCK invitro_build_folder)
endfunction()
