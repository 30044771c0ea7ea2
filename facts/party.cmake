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
#
# FACTS defaults to facts/party.txt; each file is read once per configure.
# A fact that cannot be read, is missing or makes no sense (a last day
# before the first) stops the build with the line at fault.  Whether the
# fonts hold its letters and whether it fits its rows is checked where the
# texts are compiled.
#
# As a script it writes the header from a facts file of one's choosing:
#   cmake -DINVITRO_FACTS=<file> -DINVITRO_HEADER=<header> -P facts/party.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()
include_guard(GLOBAL)

function(_invitro_party_fail facts message)
  # A leading space keeps CMake from wrapping the line.
  message(FATAL_ERROR " ${facts}: ${message}")
endfunction()

# The facts' tables, and their rows as lists: _keys (the facts), _kind_<key>
# and _header_keys (what the header states, facts and derived values).
# Defined in a macro so that every folder that calls the functions below
# sees them.
macro(_invitro_party_tables)
  # Every fact of party.txt, one a line: its key, what its value must be, and
  # whether the C++ header states it (in capitals).
  #   text    anything the file can hold (the fonts are checked in C++)
  #   number  a whole number from 1
  #   year    four digits
  #   art     a row of the asterisk art, one of PartyShortNameArt in the header
  # Adding a fact is one line here; its @Key@ field then fills templates.
  set(INVITRO_PARTY_FACTS
    "GroupName           text    header"
    "PartyName           text    header"
    "PartyShortName      text    header"
    "PartyShortNameArt1  art     -"
    "PartyShortNameArt2  art     -"
    "PartyShortNameArt3  art     -"
    "PartyShortNameArt4  art     -"
    "PartyShortNameArt5  art     -"
    "PartyShortNameArt6  art     -"
    "PartyFirstDay       number  -"
    "PartyLastDay        number  -"
    "PartyMonth          text    header"
    "PartyYear           year    header"
    "PartyHours          number  header"
    "PartyFirstYear      year    header"
    "PartyHosts          text    header"
    "PartyTown           text    header"
    "PartyCountry        text    header"
    "PartyTownSetting    text    -"
    "PartyWebSite        text    header")

  # What the build works out from the facts (in _invitro_derive_party_facts),
  # and whether the header states it.
  set(INVITRO_PARTY_DERIVED
    "PartyDaysWord         header"
    "PartyLength           -"
    "PartyFirstDayOrdinal  header"
    "PartyLastDayOrdinal   header"
    "PartyDates            header"
    "PartyNameCapitals     -"
    "InformationFileName   header"
    "PartyTitleLine        -"
    "PartyNameRule         -")

  set(_keys)
  set(_header_keys)
  foreach(_row IN LISTS INVITRO_PARTY_FACTS INVITRO_PARTY_DERIVED)
    string(REGEX MATCHALL "[^ ]+" _fields "${_row}")
    list(GET _fields 0 _key)
    list(GET _fields -1 _in_header)
    list(LENGTH _fields _count)
    if(_count EQUAL 3)
      list(APPEND _keys ${_key})
      list(GET _fields 1 _kind_${_key})
    endif()
    if(_in_header STREQUAL "header")
      list(APPEND _header_keys ${_key})
    endif()
  endforeach()
endmacro()

# Reads the facts file into the caller's variables named as the keys and
# checks each by its kind.
function(_invitro_parse_party_facts facts)
  _invitro_party_tables()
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
    if(NOT key IN_LIST _keys)
      _invitro_party_fail("${facts}" "line ${number}: unknown fact ${key}")
    endif()
    if(DEFINED seen_${key})
      _invitro_party_fail("${facts}" "line ${number}: ${key} a second time")
    endif()
    if(value STREQUAL "")
      _invitro_party_fail("${facts}" "line ${number}: ${key} is empty")
    endif()
    if(_kind_${key} STREQUAL "number" AND NOT value MATCHES "^[1-9][0-9]*$")
      _invitro_party_fail("${facts}" "line ${number}: ${key} must be a whole number, not '${value}'")
    endif()
    if(_kind_${key} STREQUAL "year" AND NOT value MATCHES "^[0-9][0-9][0-9][0-9]$")
      _invitro_party_fail("${facts}" "line ${number}: ${key} must be a year of four digits, not '${value}'")
    endif()
    set(seen_${key} TRUE)
    set(${key} "${value}" PARENT_SCOPE)
  endforeach()
  foreach(key IN LISTS _keys)
    if(NOT DEFINED seen_${key})
      _invitro_party_fail("${facts}" "${key} is missing")
    endif()
  endforeach()
endfunction()

# Checks the facts against each other and works out the derived values, in
# the caller's variables.
macro(_invitro_derive_party_facts facts)
  if(PartyLastDay GREATER 31)
    _invitro_party_fail("${facts}" "PartyLastDay ${PartyLastDay} is past the end of any month")
  endif()
  set(_day_words one two three four five six seven)
  math(EXPR _days "${PartyLastDay} - ${PartyFirstDay} + 1")
  list(LENGTH _day_words _most)
  if(_days LESS 1 OR _days GREATER _most)
    _invitro_party_fail("${facts}"
      "the party lasts from PartyFirstDay ${PartyFirstDay} to PartyLastDay ${PartyLastDay}: one to ${_most} days, in one month")
  endif()
  if(PartyFirstYear GREATER PartyYear)
    _invitro_party_fail("${facts}" "PartyFirstYear ${PartyFirstYear} is after PartyYear ${PartyYear}")
  endif()

  # The days in words: "a three day party", "three days and so many hours".
  math(EXPR _index "${_days} - 1")
  list(GET _day_words ${_index} PartyDaysWord)
  if(_days EQUAL 1)
    set(PartyLength "${PartyDaysWord} day")
  else()
    set(PartyLength "${PartyDaysWord} days")
  endif()
  # 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st ...
  foreach(_key PartyFirstDay PartyLastDay)
    math(EXPR _ones "${${_key}} % 10")
    math(EXPR _tens "${${_key}} / 10 % 10")
    set(_suffix th)
    if(NOT _tens EQUAL 1)
      if(_ones EQUAL 1)
        set(_suffix st)
      elseif(_ones EQUAL 2)
        set(_suffix nd)
      elseif(_ones EQUAL 3)
        set(_suffix rd)
      endif()
    endif()
    set(${_key}Ordinal "${${_key}}${_suffix}")
  endforeach()
  set(PartyDates "${PartyFirstDay} - ${PartyLastDay} ${PartyMonth} ${PartyYear}")

  string(TOUPPER "${PartyName}" PartyNameCapitals)
  set(InformationFileName "${PartyNameCapitals}.TXT")
  # The information file's title: the name and the year letter-spaced, then
  # the short name, centred over the file's 78-column rules.
  string(REGEX REPLACE "(.)" "\\1 " _spaced_name "${PartyNameCapitals}")
  string(REGEX REPLACE "(.)" "\\1 " _spaced_year "${PartyYear}")
  set(PartyTitleLine "${_spaced_name}  ${_spaced_year}  (${PartyShortName})")
  string(LENGTH "${PartyTitleLine}" _length)
  if(_length LESS 78)
    math(EXPR _margin "(78 - ${_length}) / 2")
    string(REPEAT " " ${_margin} _spaces)
    set(PartyTitleLine "${_spaces}${PartyTitleLine}")
  endif()
  # A heading's underline grows with the name in it.
  string(LENGTH "${PartyNameCapitals}" _length)
  string(REPEAT "-" ${_length} PartyNameRule)
endmacro()

# The facts and the derived values in the caller's variables.  A file is
# read and worked out once per configure; later calls take the values kept
# from the first.
function(_invitro_read_party_facts facts)
  _invitro_party_tables()
  string(MD5 id "${facts}")
  get_property(kept GLOBAL PROPERTY INVITRO_PARTY_FACTS_${id})
  if(NOT kept)
    _invitro_parse_party_facts("${facts}")
    _invitro_derive_party_facts("${facts}")
    foreach(key IN LISTS _keys)
      set_property(GLOBAL PROPERTY INVITRO_PARTY_FACT_${id}_${key} "${${key}}")
    endforeach()
    foreach(row IN LISTS INVITRO_PARTY_DERIVED)
      string(REGEX MATCH "^[^ ]+" key "${row}")
      set_property(GLOBAL PROPERTY INVITRO_PARTY_FACT_${id}_${key} "${${key}}")
    endforeach()
    set_property(GLOBAL PROPERTY INVITRO_PARTY_FACTS_${id} TRUE)
  endif()
  foreach(key IN LISTS _keys)
    get_property(value GLOBAL PROPERTY INVITRO_PARTY_FACT_${id}_${key})
    set(${key} "${value}" PARENT_SCOPE)
  endforeach()
  foreach(row IN LISTS INVITRO_PARTY_DERIVED)
    string(REGEX MATCH "^[^ ]+" key "${row}")
    get_property(value GLOBAL PROPERTY INVITRO_PARTY_FACT_${id}_${key})
    set(${key} "${value}" PARENT_SCOPE)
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
  _invitro_party_tables()
  set(text "// Written by the build from facts/party.txt, where the facts are changed.\n")
  string(APPEND text "// The texts show capitals only, so every fact here is in capitals.\n")
  string(APPEND text "#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace invitro {\n\n")
  set(art)
  set(rows 0)
  foreach(key IN LISTS _header_keys)
    string(TOUPPER "${${key}}" value)
    string(APPEND text "inline constexpr std::string_view ${key} = \"${value}\";\n")
  endforeach()
  foreach(key IN LISTS _keys)
    if(_kind_${key} STREQUAL "art")
      string(REPLACE "." " " value "${${key}}")
      string(APPEND art "    \"${value}\",\n")
      math(EXPR rows "${rows} + 1")
    endif()
  endforeach()
  string(APPEND text "\n// The short name in asterisk letters, rows 5 to 10 of the second page.\n")
  string(APPEND text "inline constexpr std::array<std::string_view, ${rows}> PartyShortNameArt = {\n")
  string(APPEND text "${art}};\n\n}  // namespace invitro\n")
  _invitro_write_if_changed("${header}" "${text}")
endfunction()

function(invitro_party_configure_file template output)
  _invitro_party_facts_file(facts ${ARGN})
  _invitro_read_party_facts("${facts}")
  configure_file("${template}" "${output}" @ONLY)
endfunction()

function(invitro_information_file_name variable)
  _invitro_party_facts_file(facts ${ARGN})
  _invitro_read_party_facts("${facts}")
  set(${variable} "${InformationFileName}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  invitro_party_header("${INVITRO_HEADER}" FACTS "${INVITRO_FACTS}")
endif()
