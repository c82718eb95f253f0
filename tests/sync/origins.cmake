# Whose file a fetched copy is, and whether it is older than what this console saw.
zo_add_test(sync_fileorigins SOURCES tst_fileorigins.cpp ParamFixture.h LIBS sync)
