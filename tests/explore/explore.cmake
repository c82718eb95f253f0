# Two to four whole consoles on one stand-in under plans drawn from seeds,
# judged by an oracle of what no desk may lose; EXPLORE_SECONDS set, the
# same binary explores for that long (scripts/explore).
# The fixed seeds and the plan of every kind here; the plans found failing,
# shrunk, in explore_found_standin, run by the same binary beside it. Every
# test function of the file is named in one of the two: one named in neither
# would never run, so configuring stops.
set(explore_functions seeds everyKindDriven)
set(explore_found_functions found)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/tst_explore_standin.cpp explore_declared REGEX "^    void [A-Za-z]+\\(\\);$")
foreach(line IN LISTS explore_declared)
  string(REGEX REPLACE "^    void ([A-Za-z]+).*" "\\1" function "${line}")
  if(NOT function MATCHES "^(initTestCase|cleanupTestCase)$"
     AND NOT function IN_LIST explore_functions AND NOT function IN_LIST explore_found_functions)
    message(FATAL_ERROR "tests/explore: ${function} runs in no ctest entry (explore.cmake)")
  endif()
endforeach()
zo_add_test(explore_standin SOURCES tst_explore_standin.cpp ExplorePlan.cpp ExploreOracle.cpp ExploreRun.cpp
            ExplorePlan.h ExploreOracle.h ExploreRun.h ../console/TwoDesks.h LIBS console admin testcommon
            ENV ZOMANAGER_TIME_SCALE=50 QTEST_FUNCTION_TIMEOUT=1200000 LABELS standin DEMO
            ARGS ${explore_functions})
add_dependencies(explore_standin paramtool)
zo_add_test(explore_found_standin FROM explore_standin
            ENV ZOMANAGER_TIME_SCALE=50 QTEST_FUNCTION_TIMEOUT=1200000 LABELS standin DEMO
            ARGS ${explore_found_functions})
# Each row runs whole consoles: on a loaded pair of cores one row may take
# longer than QtTest's five minutes, and the found rows together longer than ten.
set_tests_properties(explore_standin explore_found_standin PROPERTIES COST 50 TIMEOUT 1800) # long: start early
# The oracle alone, on logs written by hand.
zo_add_test(explore_oracle SOURCES tst_exploreoracle.cpp ExploreOracle.cpp ExplorePlan.cpp ExploreOracle.h
            ExplorePlan.h ../sync/ParamFixture.h LIBS sync)
