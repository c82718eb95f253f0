# Two consoles disagreeing about a user, a right or a media record, each
# answering the offer of its own version "Oui" or "Non" in every order: each
# told once, then both quiet and the server's folder unchanged.
zo_add_test(console_putbackorders_standin SOURCES tst_putbackorders_standin.cpp TwoDesks.h ConsoleDesk.h ServerDesk.h
            ConsoleFixture.h ../sync/ParamFixture.h ../transfer/StandIn.h LIBS console admin testcommon
            ENV ZOMANAGER_TIME_SCALE=50 LABELS standin DEMO)
add_dependencies(console_putbackorders_standin paramtool)
set_tests_properties(console_putbackorders_standin PROPERTIES COST 30)
