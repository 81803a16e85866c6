# The asset pack: the built pack checked against the catalogue, the generator's handling of bad
# sources, and a second run that must give a byte-identical pack.
file(GLOB ASSET_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(asset_tests ${ASSET_TEST_SOURCES})
target_link_libraries(asset_tests PRIVATE amber_test_support amber_assetgen GTest::gtest_main)
target_compile_definitions(asset_tests PRIVATE AMBER_PACK_DIR="${AMBER_PACK_DIR}")
add_dependencies(asset_tests asset_pack)
amber_warnings(asset_tests)
gtest_discover_tests(asset_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

add_test(NAME asset_pack_byte_identical
         COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:amber-assetgen> -DSOURCE=${PROJECT_SOURCE_DIR}/assets
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/asset_pack_twice -P ${CMAKE_CURRENT_LIST_DIR}/twice.cmake)
set_tests_properties(asset_pack_byte_identical PROPERTIES TIMEOUT 300)
