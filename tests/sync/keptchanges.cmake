# What a console changed in a shared file, kept until a fetch shows it; the read-back rule.
zo_add_test(sync_keptchanges SOURCES tst_keptchanges.cpp LIBS sync)
# The merge rule of a kept change against the server's item, over generated cases.
zo_add_test(sync_mergerule SOURCES tst_mergerule.cpp LIBS sync)
zo_add_test(sync_readback SOURCES tst_readback.cpp LIBS sync ENV ZOMANAGER_TIME_SCALE=10)
# The login file as rows one console changes and puts back.
zo_add_test(sync_loginrows SOURCES tst_loginrows.cpp ParamFixture.h LIBS sync)
# The page's edit of the rows a console keeps unsent.
zo_add_test(sync_keptloginrows SOURCES tst_keptloginrows.cpp ParamFixture.h LIBS sync)
# A write that fills the disk part-way, in each writer: the reason told.
zo_add_test(sync_fullwrites SOURCES tst_fullwrites.cpp LIBS sync testcommon)
