# The party's facts (facts/party.txt) for the build.  Whatever follows from
# a fact's wording is worked out here, once: the capitals the texts show,
# the dates and their ordinals, the number of days in words, the
# information file's name and title.
#
#   invitro_party_header(<header> [FACTS <file>])
#       the C++ header the texts and the picture tool spell the facts from
#   invitro_party_configure_file(<template> <output> [FACTS <file>])
#       <template> with its @Key@ fields filled in with the facts (as they
#       read in a sentence) and what follows from them: the information
#       file, and any other file that states a fact
#   invitro_information_file_name(<variable> [FACTS <file>])
#       the information file's name: the party's name in capitals, .TXT
#   invitro_refused_facts_case(<"name|Key|value|..."> <dir>)
#       facts/party.txt with one fact changed, written to <dir>/<name>/:
#       how the tests try facts the build must refuse
#   invitro_refused_facts_compile_test(<"name|Key|value|message"> <dir> <label>
#                                      SOURCE <file> LINK <targets> [INCLUDE <dirs>])
#       the test <label>.<dir's name>.<name>: <file>, compiled against the
#       header of those facts, does not compile, and the build says <message>
#
# FACTS defaults to facts/party.txt.  A fact that cannot be read, is
# missing or makes no sense (a last day before the first) stops the build
# with the line at fault.  Whether the fonts hold its letters and whether
# it fits its rows is checked where the texts are compiled.
#
# As a script it writes the header from a facts file of one's choosing:
#   cmake -DINVITRO_FACTS=<file> -DINVITRO_HEADER=<header> -P facts/party.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

function(_invitro_party_fail facts message)
  # A leading space keeps CMake from wrapping the line.
  message(FATAL_ERROR " ${facts}: ${message}")
endfunction()

# Reads the facts into the caller's variables named as the keys, and the
# derived values beside them.
function(_invitro_read_party_facts facts)
  set(INVITRO_PARTY_KEYS
    GroupName PartyName PartyShortName
    PartyShortNameArt1 PartyShortNameArt2 PartyShortNameArt3
    PartyShortNameArt4 PartyShortNameArt5 PartyShortNameArt6
    PartyFirstDay PartyLastDay PartyMonth PartyYear PartyHours PartyFirstYear
    PartyHosts PartyTown PartyCountry PartyTownSetting PartyWebSite)
  set(INVITRO_PARTY_DAY_WORDS one two three four five six seven)
  if(NOT EXISTS "${facts}")
    _invitro_party_fail("${facts}" "no such file")
  endif()
  file(READ "${facts}" content)
  # One list item a line: the characters CMake's lists give a meaning stand
  # aside meanwhile (no fact may hold them, nor the quotes and backslashes
  # the C++ header could not carry).
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<bracket>" content "${content}")
  string(REPLACE "]" "<bracket>" content "${content}")
  string(REGEX REPLACE "\r?\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z0-9]+)=(.*)$")
      _invitro_party_fail("${facts}" "line ${number} is not Key=value: ${line}")
    endif()
    set(key "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" value)
    if(value MATCHES "<semicolon>|<bracket>|[\"\\]")
      _invitro_party_fail("${facts}" "line ${number}: ${key} may not hold ; [ ] \" or \\")
    endif()
    if(NOT key IN_LIST INVITRO_PARTY_KEYS)
      _invitro_party_fail("${facts}" "line ${number}: unknown fact ${key}")
    endif()
    if(DEFINED seen_${key})
      _invitro_party_fail("${facts}" "line ${number}: ${key} a second time")
    endif()
    if(value STREQUAL "")
      _invitro_party_fail("${facts}" "line ${number}: ${key} is empty")
    endif()
    set(seen_${key} TRUE)
    set(${key} "${value}")
  endforeach()
  foreach(key IN LISTS INVITRO_PARTY_KEYS)
    if(NOT DEFINED seen_${key})
      _invitro_party_fail("${facts}" "${key} is missing")
    endif()
  endforeach()

  foreach(key PartyFirstDay PartyLastDay PartyHours)
    if(NOT "${${key}}" MATCHES "^[1-9][0-9]*$")
      _invitro_party_fail("${facts}" "${key} must be a whole number, not '${${key}}'")
    endif()
  endforeach()
  foreach(key PartyYear PartyFirstYear)
    if(NOT "${${key}}" MATCHES "^[0-9][0-9][0-9][0-9]$")
      _invitro_party_fail("${facts}" "${key} must be a year of four digits, not '${${key}}'")
    endif()
  endforeach()
  if(PartyLastDay GREATER 31)
    _invitro_party_fail("${facts}" "PartyLastDay ${PartyLastDay} is past the end of any month")
  endif()
  math(EXPR days "${PartyLastDay} - ${PartyFirstDay} + 1")
  list(LENGTH INVITRO_PARTY_DAY_WORDS most)
  if(days LESS 1 OR days GREATER most)
    _invitro_party_fail("${facts}"
      "the party lasts from PartyFirstDay ${PartyFirstDay} to PartyLastDay ${PartyLastDay}: one to ${most} days, in one month")
  endif()
  if(PartyFirstYear GREATER PartyYear)
    _invitro_party_fail("${facts}" "PartyFirstYear ${PartyFirstYear} is after PartyYear ${PartyYear}")
  endif()

  # The days in words: "a three day party", "three days and so many hours".
  math(EXPR index "${days} - 1")
  list(GET INVITRO_PARTY_DAY_WORDS ${index} PartyDaysWord)
  if(days EQUAL 1)
    set(PartyLength "${PartyDaysWord} day")
  else()
    set(PartyLength "${PartyDaysWord} days")
  endif()
  # 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st ...
  foreach(key PartyFirstDay PartyLastDay)
    math(EXPR ones "${${key}} % 10")
    math(EXPR tens "${${key}} / 10 % 10")
    set(suffix th)
    if(NOT tens EQUAL 1)
      if(ones EQUAL 1)
        set(suffix st)
      elseif(ones EQUAL 2)
        set(suffix nd)
      elseif(ones EQUAL 3)
        set(suffix rd)
      endif()
    endif()
    set(${key}Ordinal "${${key}}${suffix}")
  endforeach()
  set(PartyDates "${PartyFirstDay} - ${PartyLastDay} ${PartyMonth} ${PartyYear}")

  string(TOUPPER "${PartyName}" name)
  set(InformationFileName "${name}.TXT")
  # The information file's title: the name and the year letter-spaced, then
  # the short name, centred over the file's 78-column rules.
  string(REGEX REPLACE "(.)" "\\1 " spacedName "${name}")
  string(REGEX REPLACE "(.)" "\\1 " spacedYear "${PartyYear}")
  set(title "${spacedName}  ${spacedYear}  (${PartyShortName})")
  string(LENGTH "${title}" length)
  set(PartyTitleLine "${title}")
  if(length LESS 78)
    math(EXPR margin "(78 - ${length}) / 2")
    string(REPEAT " " ${margin} spaces)
    set(PartyTitleLine "${spaces}${title}")
  endif()
  # A heading's underline grows with the name in it.
  string(LENGTH "${name}" length)
  string(REPEAT "-" ${length} PartyNameRule)

  foreach(key IN LISTS INVITRO_PARTY_KEYS ITEMS
          PartyDaysWord PartyLength PartyFirstDayOrdinal PartyLastDayOrdinal PartyDates
          InformationFileName PartyTitleLine PartyNameRule)
    set(${key} "${${key}}" PARENT_SCOPE)
  endforeach()
endfunction()

function(_invitro_party_facts_file out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FACTS" "")
  if(NOT arg_FACTS)
    set(arg_FACTS "${PROJECT_SOURCE_DIR}/facts/party.txt")
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    # A changed fact configures the build again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${arg_FACTS}")
  endif()
  set(${out} "${arg_FACTS}" PARENT_SCOPE)
endfunction()

# Writes `content` to `path` unless it already holds exactly that, so an
# unchanged fact rebuilds nothing.
function(_invitro_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

function(invitro_party_header header)
  _invitro_party_facts_file(facts ${ARGN})
  _invitro_read_party_facts("${facts}")
  set(text "// Written by the build from facts/party.txt, where the facts are changed.\n")
  string(APPEND text "// The texts show capitals only, so every fact here is in capitals.\n")
  string(APPEND text "#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace invitro {\n\n")
  foreach(key GroupName PartyName PartyShortName PartyYear PartyFirstYear PartyMonth PartyHours
              PartyFirstDayOrdinal PartyLastDayOrdinal PartyDates PartyDaysWord PartyHosts PartyTown
              PartyCountry PartyWebSite InformationFileName)
    string(TOUPPER "${${key}}" value)
    string(APPEND text "inline constexpr std::string_view ${key} = \"${value}\";\n")
  endforeach()
  string(APPEND text "\n// The short name in asterisk letters, rows 5 to 10 of the second page.\n")
  string(APPEND text "inline constexpr std::array<std::string_view, 6> PartyShortNameArt = {\n")
  foreach(row 1 2 3 4 5 6)
    string(REPLACE "." " " value "${PartyShortNameArt${row}}")
    string(APPEND text "    \"${value}\",\n")
  endforeach()
  string(APPEND text "};\n\n}  // namespace invitro\n")
  _invitro_write_if_changed("${header}" "${text}")
endfunction()

function(invitro_party_configure_file template output)
  _invitro_party_facts_file(facts ${ARGN})
  _invitro_read_party_facts("${facts}")
  string(TOUPPER "${PartyName}" PartyNameCapitals)
  configure_file("${template}" "${output}" @ONLY)
endfunction()

function(invitro_information_file_name variable)
  _invitro_party_facts_file(facts ${ARGN})
  _invitro_read_party_facts("${facts}")
  set(${variable} "${InformationFileName}" PARENT_SCOPE)
endfunction()

# Sets refused_name, refused_dir (<dir>/<name>), refused_facts (the changed
# file in it) and refused_more (the case's fields after the value, a list).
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

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  invitro_party_header("${INVITRO_HEADER}" FACTS "${INVITRO_FACTS}")
endif()
