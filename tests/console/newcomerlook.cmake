# The demo account at laptop sizes: editor, information page and the
# preview's date picker, the quit question; leaves newcomer-*.png and quit.png.
# Its screen holds the largest of those windows whole.
zo_add_test(console_newcomerlook_xvfb SOURCES tst_newcomerlook_xvfb.cpp ConsoleFixture.h DemoWindow.h
            LIBS console app testcommon XVFB OWN_DISPLAY ENV ZOMANAGER_TIME_SCALE=10 ZO_SCREEN=1920x1080x24 DEMO)
add_dependencies(console_newcomerlook_xvfb paramtool zoboxsim)
