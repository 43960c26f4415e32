# Writes the ctest file of a GoogleTest program: one test per test suite,
# which runs the suite's cases in one process (run after every build of the
# program, from orv_test in tests/CMakeLists.txt).
#
# In: PROGRAM (the built program), NAME (the tests' prefix), OUT (the file
# to write), TIMEOUT (seconds per suite), WORKDIR, LABELS.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${listing}\n${errors}")
endif()
# A suite is a line that does not start with a space: "Suite." with an
# optional "  # TypeParam = ..." after it. Characters that mean something in
# a list are taken out first: only the suite names are kept.
string(REGEX REPLACE "[][;\\]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
set(script "")
foreach(suite IN LISTS suites)
  set(test "${NAME}.${suite}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES TIMEOUT ${TIMEOUT}"
    " WORKING_DIRECTORY [==[${WORKDIR}]==] LABELS [==[${LABELS}]==])\n")
endforeach()
file(WRITE "${OUT}" "${script}")
