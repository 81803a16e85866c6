# The runners: the script interface in-process (runner_tests), the headless program end to
# end, and the desktop program under Xvfb where the tools exist.
file(GLOB RUNNER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(runner_tests ${RUNNER_TESTS})
target_link_libraries(runner_tests PRIVATE amber_runner amber_test_support GTest::gtest_main)
amber_warnings(runner_tests)
add_dependencies(runner_tests asset_pack)  # the game's screens drawn in bands need the pack
gtest_discover_tests(runner_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

# End to end: each case runs the program and checks its exit code and output.
set(RUNNER_E2E ${CMAKE_CURRENT_LIST_DIR}/e2e)
function(amber_headless_case name exit pattern)
    add_test(NAME headless.${name}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/expect_run.sh ${exit} "${pattern}"
                     $<TARGET_FILE:amber-trail-headless> --test-scene ${ARGN})
    set_tests_properties(headless.${name} PROPERTIES TIMEOUT 120)
endfunction()

amber_headless_case(every_command 0 "" --quiet --script ${RUNNER_E2E}/every_command.txt)
amber_headless_case(expect_failures 1 "failing.txt:4: expect failed.*failing.txt:6: expect failed.*2 expect"
                    --quiet --script ${RUNNER_E2E}/failing.txt)
amber_headless_case(bad_line 2 "bad_line.txt:3: unknown command \"jump\"" --quiet --script ${RUNNER_E2E}/bad_line.txt)
amber_headless_case(bad_point 2 "bad_point.txt:2: bad point" --quiet --script ${RUNNER_E2E}/bad_point.txt)
amber_headless_case(missing_node 2 "missing_node.txt:2: no node @nowhere" --quiet
                    --script ${RUNNER_E2E}/missing_node.txt)
amber_headless_case(no_script_file 2 "cannot read the script" --quiet --script ${RUNNER_E2E}/does_not_exist.txt)
amber_headless_case(missing_pack 3 "no such folder" --quiet --assets ${RUNNER_E2E}/no_such_pack)
amber_headless_case(pack_without_index 3 "no index.json" --quiet --assets ${RUNNER_E2E})
amber_headless_case(bad_option 2 "unknown option --fly" --fly)
amber_headless_case(playthrough_needs_the_game 2 "--playthrough plays the game" --playthrough)
amber_headless_case(bad_window 2 "--window wants WxH" --window 0x10)
amber_headless_case(bad_render_threads 2 "--render-threads wants a count" --render-threads 0)
amber_headless_case(help 0 "--monkey N" --help)
amber_headless_case(version 0 "amber-trail-headless [0-9]" --version)
amber_headless_case(frame_times 0 "frame,update_ms,draw_ms.0,[0-9.]+,[0-9.]+" --quiet --script ${RUNNER_E2E}/tap.txt
                    --frame-times /dev/stdout)
amber_headless_case(frame_times_unwritable 4 "cannot write the frame times" --quiet
                    --frame-times ${RUNNER_E2E}/no_such_folder/times.csv)
amber_headless_case(monkey 0 "monkey: 300 actions" --quiet --seed 7 --monkey 300)
amber_headless_case(shot_unwritable 4 "shot_unwritable.txt:2: " --quiet --script ${RUNNER_E2E}/shot_unwritable.txt
                    --shots /proc/no_such_folder)
amber_headless_case(dump_unwritable 4 "dump_unwritable.txt:1: " --quiet --script ${RUNNER_E2E}/dump_unwritable.txt)
# A bad line is quoted cut to its first 200 characters.
amber_headless_case(long_line 2 "long_line.txt:2: bad JSON value \"[[]\"x{198}[.]{3}\"" --quiet
                    --script ${RUNNER_E2E}/long_line.txt)
amber_headless_case(pack_is_a_file 3 "tap.txt: not a folder" --quiet --assets ${RUNNER_E2E}/tap.txt)
add_test(NAME headless.stale_data_folders
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/stale_data_test.sh $<TARGET_FILE:amber-trail-headless>)
# The game itself under the monkey: the summary names the screens and houses it reached.
add_test(NAME headless.game_monkey
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/expect_run.sh 0
                 "screens entered: .*GameScene x[0-9]+.*StartScene x[0-9]+; houses entered: [0-9]+ x[0-9]+"
                 $<TARGET_FILE:amber-trail-headless> --quiet --seed 7 --monkey 300)
set_tests_properties(headless.game_monkey PROPERTIES TIMEOUT 120)
amber_headless_case(demo 0 "every check passed" --quiet --demo)
amber_headless_case(dump_at_exit 0 "\"taps\": 1" --quiet --script ${RUNNER_E2E}/tap.txt --dump /dev/stdout)
# The game itself: the first playable path from the logo through the dress-up room and back.
add_test(NAME headless.game_demo
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/expect_run.sh 0 "demo: every check passed"
                 $<TARGET_FILE:amber-trail-headless> --quiet --demo)
set_tests_properties(headless.game_demo PROPERTIES TIMEOUT 120)
# The whole game by script in both frame shapes, with a screenshot of every screen (the
# sanitizer build runs the same cases).
foreach(size 768x1024 1080x1920)
    add_test(NAME headless.game_playthrough_${size}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/expect_run.sh 0 "playthrough: every check passed"
                     $<TARGET_FILE:amber-trail-headless> --quiet --playthrough --window ${size}
                     --shots ${CMAKE_CURRENT_BINARY_DIR}/playthrough-shots-${size})
    set_tests_properties(headless.game_playthrough_${size} PROPERTIES TIMEOUT 600)
endforeach()
amber_headless_case(layout 0 "\"name\": \"panel\"" --quiet --assets ${RUNNER_E2E}/pack --layout probe.csb
                    --dump /dev/stdout)

# The desktop program in a real X server, clicked with real input events.
find_program(XVFB_PROGRAM Xvfb)
find_program(XDOTOOL_PROGRAM xdotool)
find_program(XWD_PROGRAM xwd)
if(TARGET amber-trail AND XVFB_PROGRAM AND XDOTOOL_PROGRAM AND XWD_PROGRAM)
    add_test(NAME desktop.xvfb
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb_test.sh $<TARGET_FILE:amber-trail> $<TARGET_FILE:xwd_pixel>
                     $<TARGET_FILE:amber-trail-headless>)
    set_tests_properties(desktop.xvfb PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
    add_test(NAME desktop.xvfb_landscape
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb_landscape_test.sh $<TARGET_FILE:amber-trail>
                     $<TARGET_FILE:xwd_pixel> $<TARGET_FILE:amber-trail-headless> $<TARGET_FILE:png_frame_diff>)
    set_tests_properties(desktop.xvfb_landscape PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
    add_executable(xwd_pixel ${CMAKE_CURRENT_LIST_DIR}/xwd_pixel.cpp)
    amber_warnings(xwd_pixel)
    add_executable(png_frame_diff ${CMAKE_CURRENT_LIST_DIR}/png_frame_diff.cpp)
    target_link_libraries(png_frame_diff PRIVATE amber_engine)
    amber_warnings(png_frame_diff)
endif()
# The first playable path: logo, title, start, map, station A, its story card, back to the map and out.
# The built-in playthrough on a 16:9 window too, with its screenshots.
add_test(NAME headless.game_demo_16_9
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/expect_run.sh 0 "demo: every check passed"
                 $<TARGET_FILE:amber-trail-headless> --quiet --window 540x960 --demo
                 --shots ${CMAKE_CURRENT_BINARY_DIR}/demo_shots)
set_tests_properties(headless.game_demo_16_9 PROPERTIES TIMEOUT 120)
