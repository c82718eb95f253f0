# An import's rename killed or refused at each of its writes (RenameFault.h):
# exported, the stand-in rename takes the calls of Qt too.
zo_add_test(sync_importrename SOURCES tst_importrename.cpp ParamFixture.h LIBS sync testcommon ${CMAKE_DL_LIBS})
set_target_properties(sync_importrename PROPERTIES ENABLE_EXPORTS ON)
