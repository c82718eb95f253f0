# Two whole consoles logged in to one account on the stand-in: a table of
# what one does, what the other does next, and what the server holds.
zo_add_test(console_twoconsoles_standin SOURCES tst_twoconsoles_standin.cpp TwoDesks.h ConsoleFixture.h ../sync/ParamFixture.h
            ../transfer/StandIn.h LIBS console admin testcommon ENV ZOMANAGER_TIME_SCALE=50 LABELS standin DEMO)
add_dependencies(console_twoconsoles_standin paramtool)
set_tests_properties(console_twoconsoles_standin PROPERTIES COST 40) # long: start it early
# One console's slow index upload drops the other's change after its
# read-back: the change is kept, merged again, and never applied over a
# later one.
zo_add_test(console_keptrecords_standin SOURCES tst_keptrecords_standin.cpp TwoDesks.h ConsoleFixture.h ../sync/ParamFixture.h
            ../transfer/StandIn.h LIBS console admin testcommon ENV ZOMANAGER_TIME_SCALE=50 LABELS standin DEMO)
add_dependencies(console_keptrecords_standin paramtool)
set_tests_properties(console_keptrecords_standin PROPERTIES COST 30)
# One console's slow box upload replaces the other's list after its success:
# told at that console's next login, after a restart; what a console saw of
# each box kept across its logins; a deployment chosen while the login's
# check has still to reach its boxes.
zo_add_test(console_twoconsoles_boxes_standin SOURCES tst_twoconsoles_boxes_standin.cpp BoxDesks.h TwoDesks.h ConsoleDesk.h ServerDesk.h ConsoleFixture.h
            ../transfer/SequenceFixture.h
            ../sync/ParamFixture.h ../transfer/StandIn.h LIBS console admin testcommon ENV ZOMANAGER_TIME_SCALE=50
            LABELS standin DEMO)
add_dependencies(console_twoconsoles_boxes_standin paramtool)
# What a desk saw of each box across its restarts: an older list or another
# box's answered in the server's place after a restart read again, never
# blamed on another desk nor put back over one; a list that replaced a
# desk's named to that desk, whatever its counter.
zo_add_test(console_boxmemory_standin SOURCES tst_boxmemory_standin.cpp BoxDesks.h TwoDesks.h ConsoleDesk.h ServerDesk.h
            ConsoleFixture.h ../transfer/SequenceFixture.h ../sync/ParamFixture.h ../transfer/StandIn.h
            LIBS console admin testcommon ENV ZOMANAGER_TIME_SCALE=50 LABELS standin DEMO)
add_dependencies(console_boxmemory_standin paramtool)
# A change one console saw stored and the other undid on purpose: named once,
# kept undone, and both consoles quiet after one more login each; a change
# left unsent at a kill told, never dropped unsaid.
zo_add_test(console_twodesks_login_standin SOURCES tst_twodesks_login_standin.cpp TwoDesks.h ConsoleDesk.h ServerDesk.h
            ConsoleFixture.h ../sync/ParamFixture.h ../transfer/StandIn.h LIBS console admin testcommon
            ENV ZOMANAGER_TIME_SCALE=50 LABELS standin DEMO)
add_dependencies(console_twodesks_login_standin paramtool)
set_tests_properties(console_twodesks_login_standin PROPERTIES COST 30)
