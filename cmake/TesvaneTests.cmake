# One test executable a folder of tests/unit and tests/integration, named after the folder path.
# A folder holds *_test.cpp files; files named *_helpers.cpp in tests/support are linked into every test.
# The tests' own server data (and so their own ports): a demo's server in server/.data is never stopped or
# re-seeded by a test run.
set(TESVANE_TEST_SERVER_DATA ${CMAKE_BINARY_DIR}/server-data CACHE PATH "data directory of the tests' local server")

file(GLOB_RECURSE TESVANE_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(tesvane_test_support STATIC ${TESVANE_TEST_SUPPORT} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
target_include_directories(tesvane_test_support PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tesvane_test_support PUBLIC tesvane_app tesvane_widget tesvane_notification_service tesvane_platform
                      GTest::gtest GTest::gmock)
# Only one file knows where the tree is: the others compile the same from any clone, so a compiler cache serves them.
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/SourceDir.cpp PROPERTIES
                            COMPILE_DEFINITIONS TESVANE_BUILT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

function(tesvane_add_test_folders kind)
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${kind}/*_test.cpp)
  set(dirs)
  foreach(f ${test_files})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB sources CONFIGURE_DEPENDS ${d}/*_test.cpp ${d}/*_fixture.cpp)
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${TESVANE_WARNINGS})
    target_link_libraries(${name} PRIVATE tesvane_test_support)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${kind} TIMEOUT 600
                         ENVIRONMENT "TESVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESVANE_BUILD_DIR=${CMAKE_BINARY_DIR};TESVANE_SERVER_DATA=${TESVANE_TEST_SERVER_DATA}")
    if(kind STREQUAL "integration")
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED parse_server RESOURCE_LOCK parse_server_data)
    endif()
  endforeach()
endfunction()

tesvane_add_test_folders(unit)
tesvane_add_test_folders(integration)

# The integration tests share one local Parse Server, started and stopped by ctest fixtures.
if(EXISTS ${CMAKE_SOURCE_DIR}/server/tesvane-server)
  add_test(NAME parse_server_start COMMAND bash ${CMAKE_SOURCE_DIR}/server/tesvane-server start --seed)
  add_test(NAME parse_server_stop COMMAND bash ${CMAKE_SOURCE_DIR}/server/tesvane-server stop)
  set_tests_properties(parse_server_start PROPERTIES FIXTURES_SETUP parse_server LABELS integration TIMEOUT 900
                       ENVIRONMENT "TESVANE_SERVER_DATA=${TESVANE_TEST_SERVER_DATA}")
  set_tests_properties(parse_server_stop PROPERTIES FIXTURES_CLEANUP parse_server LABELS integration
                       ENVIRONMENT "TESVANE_SERVER_DATA=${TESVANE_TEST_SERVER_DATA}")
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/e2e ${CMAKE_BINARY_DIR}/tests/e2e)
endif()
