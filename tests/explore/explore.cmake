# Two to four whole consoles on one stand-in under plans drawn from seeds,
# judged by an oracle of what no desk may lose; EXPLORE_SECONDS set, the
# same binary explores for that long (scripts/explore).
zo_add_test(explore_standin SOURCES tst_explore_standin.cpp ExplorePlan.cpp ExploreOracle.cpp ExploreRun.cpp
            ExplorePlan.h ExploreOracle.h ExploreRun.h ../console/TwoDesks.h LIBS console admin testcommon
            ENV ZOMANAGER_TIME_SCALE=50 QTEST_FUNCTION_TIMEOUT=1200000 LABELS standin DEMO)
add_dependencies(explore_standin paramtool)
# Each row runs whole consoles: on a loaded pair of cores one row may take
# longer than QtTest's five minutes, and the rows together longer than ten.
set_tests_properties(explore_standin PROPERTIES COST 50 TIMEOUT 1800) # long: start it early
# The oracle alone, on logs written by hand.
zo_add_test(explore_oracle SOURCES tst_exploreoracle.cpp ExploreOracle.cpp ExplorePlan.cpp ExploreOracle.h
            ExplorePlan.h ../sync/ParamFixture.h LIBS sync)
