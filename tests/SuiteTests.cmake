# Writes the ctest file of a GoogleTest program: its test suites in runs of
# neighbours, each run one ctest entry and one process (run after every
# build of the program, from orv_test in tests/CMakeLists.txt). Each program
# start under the sanitizers costs the processor time of loading it, so
# suites are put together until a run holds CASES cases (a larger suite is a
# run of its own); a suite is never split, so set-up its cases share is
# still built once. The entry is named after its suites,
# "<name>.<Suite>+<Suite>...", so that ctest -R <Suite> finds it.
#
# In: PROGRAM (the built program), NAME (the tests' prefix), OUT (the file
# to write), TIMEOUT (seconds per entry), WORKDIR, LABELS, CASES.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${listing}\n${errors}")
endif()
if(NOT CASES)
  set(CASES 1)
endif()
# A suite is a line that does not start with a space: "Suite." with an
# optional "  # TypeParam = ..." after it; its cases are the indented lines
# after it. Characters that mean something in a list are taken out first:
# only the names are kept.
string(REGEX REPLACE "[][;\\]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT DEFINED count_${suite})
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    endif()
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(script "")
set(run "")
set(runCases 0)
macro(write_run)
  if(run)
    list(JOIN run "+" joined)
    set(filter "")
    foreach(member IN LISTS run)
      list(APPEND filter "${member}.*")
    endforeach()
    list(JOIN filter ":" filter)
    set(test "${NAME}.${joined}")
    string(APPEND script
      "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES TIMEOUT ${TIMEOUT}"
      " WORKING_DIRECTORY [==[${WORKDIR}]==] LABELS [==[${LABELS}]==])\n")
  endif()
  set(run "")
  set(runCases 0)
endmacro()
foreach(suite IN LISTS suites)
  math(EXPR together "${runCases} + ${count_${suite}}")
  if(run AND together GREATER CASES)
    write_run()
  endif()
  list(APPEND run "${suite}")
  math(EXPR runCases "${runCases} + ${count_${suite}}")
endforeach()
write_run()
file(WRITE "${OUT}" "${script}")
