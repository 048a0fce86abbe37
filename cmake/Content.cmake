# The party's and the group's names, from ${INVITE_CONTENT_DIR}/party.txt:
# every file outside the demo that names them (the web page, the exe's
# resources, the Debian package, the manual page, the desktop entry, the
# copyright file, the READMEs in the archives) is a template filled from the
# variables set here.
#
#   party -> INVITE_PARTY  the party's name as it is written, edition included
#   year  -> INVITE_YEAR   four digits (the copyright's year)
#   web   -> INVITE_WEB    the party's web page: http:// or https://
#   group -> INVITE_GROUP  the group that signs the invite (no , ; < >: it is
#                          the Debian package's maintainer)
#   email -> INVITE_EMAIL  name@domain (the Debian package's maintainer)
#
# One `key: value` per line, `#` starts a comment line (of any characters),
# blank lines are ignored; a value is printable ASCII with no space at either end. Every key
# appears once. A mistake stops the build with one line:
# `<file>:<line>: <what is wrong>`.
#
# The values as the formats around them need them:
#   INVITE_<PARTY|GROUP>_XML      & < > " escaped (the web page, the manifest)
#   INVITE_<PARTY|GROUP>_RC       " doubled and \ escaped (the resource script)
#   INVITE_<PARTY|GROUP>_ROFF     \ escaped, safe at a line's start (manual pages)
#   INVITE_<PARTY|GROUP>_DESKTOP  \ escaped (the desktop entry)
#   INVITE_GROUP_ID               the group's letters and digits, every run of
#                                 other characters between them made one '-'
#                                 (the manifest's assembly, the copyright
#                                 file's licence: names without spaces)
# The plain values are also cache entries (INTERNAL), so that scripts working
# from a build tree (scripts/build-deb.sh) read what the build read.
#
# Also a script: `cmake -DINVITE_CONTENT_DIR=DIR -P cmake/Content.cmake`
# checks DIR/party.txt and prints its values as `key: value` lines (the tests
# read them so, through tests/party_value.sh).
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(invite_party_keys party year web group email)

# (The leading space keeps CMake from wrapping the line.)
function(invite_party_refuse file number problem)
  if(number)
    message(FATAL_ERROR " ${file}:${number}: ${problem}")
  endif()
  message(FATAL_ERROR " ${file}: ${problem}")
endfunction()

# The file's lines one by one: file(STRINGS) would drop blank lines (and with
# them the line numbers) and split values at ';'. (file(READ) reads Windows
# line ends as plain ones.)
function(invite_read_party file)
  if(NOT EXISTS "${file}")
    invite_party_refuse("${file}" "" "missing (it names the party and the group)")
  endif()
  file(READ "${file}" rest)
  set(number 0)
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end)
    if(end EQUAL -1)
      set(line "${rest}")
      set(rest "")
    else()
      string(SUBSTRING "${rest}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${rest}" ${end} -1 rest)
    endif()
    math(EXPR number "${number} + 1")
    if(line MATCHES "^ *$" OR line MATCHES "^#")
      continue()
    elseif(line MATCHES "[^ -~]")
      invite_party_refuse("${file}" ${number} "a character outside printable ASCII (0x20 to 0x7E), such as a tab or a letter with an accent")
    elseif(NOT line MATCHES "^([^:]*):(.*)$")
      invite_party_refuse("${file}" ${number} "not a `key: value` line: '${line}'")
    endif()
    set(key "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    if(NOT key IN_LIST invite_party_keys)
      string(REPLACE ";" ", " keys "${invite_party_keys}")
      invite_party_refuse("${file}" ${number} "unknown key '${key}' (the keys are ${keys})")
    elseif(DEFINED line_of_${key})
      invite_party_refuse("${file}" ${number} "'${key}' again (first on line ${line_of_${key}})")
    elseif(value STREQUAL "" OR value STREQUAL " ")
      invite_party_refuse("${file}" ${number} "'${key}' has no value")
    elseif(NOT value MATCHES "^ ")
      invite_party_refuse("${file}" ${number} "no space after '${key}:' (the form is `${key}: value`)")
    endif()
    string(SUBSTRING "${value}" 1 -1 value)
    if(value MATCHES "^ " OR value MATCHES " $")
      invite_party_refuse("${file}" ${number} "'${key}' has a space at its start or end: '${value}'")
    elseif(key STREQUAL "year" AND NOT value MATCHES "^[0-9][0-9][0-9][0-9]$")
      invite_party_refuse("${file}" ${number} "the year is four digits, not '${value}'")
    elseif(key STREQUAL "web" AND NOT value MATCHES "^https?://[^ ]+$")
      invite_party_refuse("${file}" ${number} "the web address starts with http:// or https:// and has no space: '${value}'")
    elseif(key STREQUAL "group" AND (value MATCHES "[,;<>]" OR NOT value MATCHES "[A-Za-z0-9]"))
      invite_party_refuse("${file}" ${number} "the group is the Debian package's maintainer, a name with a letter or digit and without ',', ';', '<' or '>': '${value}'")
    elseif(key STREQUAL "email" AND NOT value MATCHES "^[^ <>@]+@[^ <>@]+$")
      invite_party_refuse("${file}" ${number} "the e-mail address is name@domain: '${value}'")
    endif()
    set(line_of_${key} ${number})
    string(TOUPPER "${key}" upper)
    set(INVITE_${upper} "${value}" PARENT_SCOPE)
  endwhile()
  foreach(key ${invite_party_keys})
    if(NOT DEFINED line_of_${key})
      invite_party_refuse("${file}" "" "no '${key}: ...' line")
    endif()
  endforeach()
endfunction()

invite_read_party("${INVITE_CONTENT_DIR}/party.txt")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(key ${invite_party_keys})
    string(TOUPPER "${key}" upper)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${key}: ${INVITE_${upper}}")
  endforeach()
  return()
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${INVITE_CONTENT_DIR}/party.txt")
foreach(key ${invite_party_keys})
  string(TOUPPER "${key}" upper)
  set(INVITE_${upper} "${INVITE_${upper}}" CACHE INTERNAL "party.txt: ${key}")
endforeach()

foreach(name PARTY GROUP)
  set(value "${INVITE_${name}}")
  string(REPLACE "&" "&amp;" xml "${value}")
  string(REPLACE "<" "&lt;" xml "${xml}")
  string(REPLACE ">" "&gt;" xml "${xml}")
  string(REPLACE "\"" "&quot;" INVITE_${name}_XML "${xml}")
  string(REPLACE "\\" "\\\\" backslashed "${value}")
  string(REPLACE "\"" "\"\"" INVITE_${name}_RC "${backslashed}")
  set(INVITE_${name}_DESKTOP "${backslashed}")
  string(REPLACE "\\" "\\e" roff "${value}")
  if(roff MATCHES "^[.']")
    set(roff "\\&${roff}")
  endif()
  set(INVITE_${name}_ROFF "${roff}")
endforeach()
string(REGEX REPLACE "[^A-Za-z0-9]+" "-" INVITE_GROUP_ID "${INVITE_GROUP}")
string(REGEX REPLACE "^-|-$" "" INVITE_GROUP_ID "${INVITE_GROUP_ID}")
