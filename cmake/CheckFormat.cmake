# Fails when a source differs from the project's .clang-format style.
#
#   cmake -DORV_SOURCE_DIR=<tree> -DORV_CLANG_FORMAT=<clang-format>
#         [-DORV_FORMAT_CACHE=<file>] -P CheckFormat.cmake
#
# Every .h and .cpp file of the source folders and the tests is checked; the
# files that differ are named (clang-format -i fixes them).
#
# With ORV_FORMAT_CACHE, the file keeps the path and digest of every file
# found formatted, under a first line naming the clang-format version and
# the digest of .clang-format: a file whose path and bytes are listed there
# was checked by the same clang-format with the same style, and is not
# handed to it again. Any other first line drops the whole list.
cmake_minimum_required(VERSION 3.25)

if(NOT ORV_SOURCE_DIR OR NOT ORV_CLANG_FORMAT)
  message(FATAL_ERROR "CheckFormat: ORV_SOURCE_DIR and ORV_CLANG_FORMAT are needed")
endif()

file(GLOB folders LIST_DIRECTORIES true "${ORV_SOURCE_DIR}/*")
set(sources)
foreach(folder IN LISTS folders)
  get_filename_component(name "${folder}" NAME)
  if(NOT IS_DIRECTORY "${folder}" OR name MATCHES "^(build|\\..*)$")
    continue()
  endif()
  file(GLOB_RECURSE found "${folder}/*.h" "${folder}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
list(LENGTH sources count)

set(to_check ${sources})
if(ORV_FORMAT_CACHE)
  execute_process(COMMAND "${ORV_CLANG_FORMAT}" --version OUTPUT_VARIABLE version
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(SHA1 "${ORV_SOURCE_DIR}/.clang-format" style)
  set(stamp "clang-format ${ORV_CLANG_FORMAT} ${version} style ${style}")
  string(REPLACE ";" "," stamp "${stamp}")
  if(EXISTS "${ORV_FORMAT_CACHE}")
    file(STRINGS "${ORV_FORMAT_CACHE}" checked)
    list(POP_FRONT checked first)
    if(first STREQUAL stamp)
      foreach(entry IN LISTS checked)
        set("formatted ${entry}" TRUE)
      endforeach()
    endif()
  endif()
  set(to_check)
  set(entries "")
  foreach(path IN LISTS sources)
    file(SHA1 "${path}" digest)
    set(entry "${digest} ${path}")
    string(APPEND entries "${entry}\n")
    if(NOT DEFINED "formatted ${entry}")
      list(APPEND to_check "${path}")
    endif()
  endforeach()
endif()

# One clang-format run over every file not known formatted; its complaints
# start with the path.
set(result 0)
set(complaints "")
if(to_check)
  execute_process(COMMAND "${ORV_CLANG_FORMAT}" --dry-run --Werror ${to_check}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE complaints)
endif()
set(unformatted)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: (error|warning)" lines "${complaints}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning)$" "" path "${line}")
    file(RELATIVE_PATH relative "${ORV_SOURCE_DIR}" "${path}")
    list(APPEND unformatted "${relative}")
  endforeach()
  list(REMOVE_DUPLICATES unformatted)
  if(NOT unformatted)
    message(FATAL_ERROR "clang-format failed:\n${complaints}")
  endif()
endif()

# A run that passed lists every file; one that failed leaves the list as
# it was.
if(ORV_FORMAT_CACHE AND result EQUAL 0)
  file(WRITE "${ORV_FORMAT_CACHE}.new" "${stamp}\n${entries}")
  file(RENAME "${ORV_FORMAT_CACHE}.new" "${ORV_FORMAT_CACHE}")
endif()

if(unformatted)
  list(LENGTH unformatted count)
  list(JOIN unformatted "\n  " names)
  message(FATAL_ERROR "${count} file(s) differ from .clang-format (clang-format -i fixes them):\n  ${names}")
endif()
message("Format: ${count} files follow .clang-format")
