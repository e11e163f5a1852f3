# ulv_module(<name> [DEPS <targets>...]): one module = one static library of the *.cpp in its folder
# and its subfolders (a module groups its parts in subfolders by concern; tests/ holds its tests).
# Unit tests are tests/*.cpp (ctest label "unit"); live tests are tests/live/*.cpp and, when they
# need an X desktop, tests/desktop/*.cpp (label "live"). OWN_TEST_MAIN: the live and desktop test
# executables bring their own main (to make the application object first, or to run as a helper).
# Every test's name begins with its executable's ("CommonKitTests.", "CommonKitDesktopTests."), so
# that `ctest -R <module>` picks a module's tests.
function(ulv_module name)
  cmake_parse_arguments(ARG "OWN_TEST_MAIN" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # tests/ is the module's tests, not its code; compared as a prefix, not a regex, so any path works.
  set(tests_prefix "${CMAKE_CURRENT_SOURCE_DIR}/tests/")
  string(LENGTH "${tests_prefix}" tests_prefix_length)
  foreach(source ${sources})
    string(SUBSTRING "${source}" 0 ${tests_prefix_length} head)
    if(head STREQUAL tests_prefix)
      list(REMOVE_ITEM sources "${source}")
    endif()
  endforeach()
  get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A module whose first code has not landed yet: headers only.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR} ${parent})
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  target_compile_definitions(${name} ${scope} ULV_FLAVOR_${ULV_FLAVOR_UPPER}=1)

  if(NOT ULV_TESTS)
    return()
  endif()
  file(GLOB unit_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(unit_tests)
    add_executable(${name}Tests ${unit_tests})
    target_link_libraries(${name}Tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}Tests PRIVATE ULV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${name}Tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}Tests." PROPERTIES LABELS unit)
  endif()
  # Live tests run against the real component; those in tests/desktop/ each get their own
  # X display, window manager and session bus.
  set(live_main GTest::gtest_main)
  if(ARG_OWN_TEST_MAIN)
    set(live_main "")
  endif()
  foreach(kind live desktop)
    file(GLOB live_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${kind}/*.cpp)
    if(NOT live_tests)
      continue()
    endif()
    if(kind STREQUAL "live")
      set(exe ${name}LiveTests)
    else()
      set(exe ${name}DesktopTests)
    endif()
    add_executable(${exe} ${live_tests})
    target_link_libraries(${exe} PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock ${live_main})
    target_compile_definitions(${exe} PRIVATE
      ULV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      ULV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ULV_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(kind STREQUAL "desktop")
      set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-desktop)
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${exe}."
      PROPERTIES LABELS live TIMEOUT 300)
  endforeach()
endfunction()

# ulv_app(<App>): an app folder holds its modules, each a subfolder with its own CMakeLists.txt,
# and its entry in the subfolder named after the app, added last so it can link them all.
function(ulv_app app)
  file(GLOB modules LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(m ${modules})
    get_filename_component(n ${m} NAME)
    if(IS_DIRECTORY ${m} AND EXISTS ${m}/CMakeLists.txt AND NOT n STREQUAL app)
      add_subdirectory(${m})
    endif()
  endforeach()
  add_subdirectory(${app})
endfunction()
