# The desktop program's platform helpers, built on their own (no window, no SDL).
if(AMBER_DESKTOP)
    add_executable(desktop_tests ${CMAKE_CURRENT_LIST_DIR}/platform_test.cpp ${PROJECT_SOURCE_DIR}/desktop/Platform.cpp)
    target_link_libraries(desktop_tests PRIVATE amber_test_support GTest::gtest_main)
    amber_warnings(desktop_tests)
    gtest_discover_tests(desktop_tests DISCOVERY_TIMEOUT 60)

    # The desktop host's overlays, without a window (nothing is drawn).
    add_executable(desktop_host_tests ${CMAKE_CURRENT_LIST_DIR}/host_ads_test.cpp
                   ${PROJECT_SOURCE_DIR}/desktop/DesktopHost.cpp ${PROJECT_SOURCE_DIR}/desktop/PixelFont.cpp
                   ${PROJECT_SOURCE_DIR}/desktop/Platform.cpp)
    target_link_libraries(desktop_host_tests PRIVATE amber_runner amber_engine_sdl amber_test_support GTest::gtest_main)
    amber_warnings(desktop_host_tests)
    gtest_discover_tests(desktop_host_tests DISCOVERY_TIMEOUT 60)
endif()
