# ulv_module(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...] [TEST_DEPS <targets>...]
#            [ALSO_UNDER <window managers>...] [DESKTOP_SETTING <VARIABLE=value>]):
# one module = one static library of the *.cpp in its folder and its subfolders (a module groups its
# parts in subfolders by concern; tests/ holds its tests). DEPS are what the module's headers expose
# to whoever includes them; PRIVATE_DEPS are what only its sources use (linked, but not handed on).
# Unit tests are tests/*.cpp (ctest label "unit"); live tests are tests/live/*.cpp and, when they
# need an X desktop, tests/desktop/*.cpp (label "live"). A module's tests see everything the module
# itself sees. OWN_TEST_MAIN: the live and desktop test executables bring their own main (to make
# the application object first, or to run as a helper). ALSO_UNDER: the desktop tests run once more
# under each of these window managers (see ulv_tests). DESKTOP_SETTING: see ulv_tests.
function(ulv_module name)
  cmake_parse_arguments(ARG "OWN_TEST_MAIN" "DESKTOP_SETTING" "DEPS;PRIVATE_DEPS;TEST_DEPS;ALSO_UNDER" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The toolkit's code generator runs again only when a file it read last time has changed, so a
  # source new to the module (its tests' included) would never be read in a tree built before it
  # came: whenever the module's sources change, the generator's last runs here are forgotten.
  set(source_list ${CMAKE_CURRENT_BINARY_DIR}/ulv-module-sources.txt)
  set(known "")
  if(EXISTS ${source_list})
    file(READ ${source_list} known)
  endif()
  if(NOT known STREQUAL "${sources}")
    file(GLOB generated ${CMAKE_CURRENT_BINARY_DIR}/*_autogen/timestamp)
    if(generated)
      file(REMOVE ${generated})
    endif()
    file(WRITE ${source_list} "${sources}")
  endif()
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
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${parent})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_definitions(${name} PUBLIC ULV_FLAVOR_${ULV_FLAVOR_UPPER}=1)
  else()
    # A module whose first code has not landed yet: headers only, so nothing of it is private.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${parent})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    target_compile_definitions(${name} INTERFACE ULV_FLAVOR_${ULV_FLAVOR_UPPER}=1)
  endif()

  if(NOT ULV_TESTS)
    return()
  endif()
  set(test_links ${name} ${ARG_PRIVATE_DEPS} ${ARG_TEST_DEPS})
  file(GLOB unit_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(unit_tests)
    ulv_tests(${name}Tests KIND unit SOURCES ${unit_tests} LINKS ${test_links})
  endif()
  # Live tests run against the real component; those in tests/desktop/ each get their own
  # X display, window manager and session bus.
  set(own_main "")
  if(ARG_OWN_TEST_MAIN)
    set(own_main OWN_MAIN)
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
    set(also_under "")
    if(kind STREQUAL "desktop" AND ARG_ALSO_UNDER)
      set(also_under ALSO_UNDER ${ARG_ALSO_UNDER})
    endif()
    if(kind STREQUAL "desktop" AND ARG_DESKTOP_SETTING)
      list(APPEND also_under DESKTOP_SETTING ${ARG_DESKTOP_SETTING})
    endif()
    ulv_tests(${exe} KIND ${kind} SOURCES ${live_tests} LINKS ${test_links} ${own_main} ${also_under})
  endforeach()
endfunction()

# ulv_tests(<exe> KIND unit|live|desktop SOURCES <files>... [LINKS <targets>...] [OWN_MAIN]
#           [ALSO_UNDER <window managers>...] [DESKTOP_SETTING <VARIABLE=value>]):
# one GoogleTest executable whose tests ctest finds and runs each on its own: unit tests (label
# "unit"), live tests (label "live"), and desktop tests (label "live"), each of which runs under
# scripts/with-desktop with an X display, window manager (openbox), tray host and session bus of its
# own. ALSO_UNDER (desktop tests only): each test runs once more under each of these window managers
# (xfwm4, icewm), named with the manager after an "@" ("…DesktopTests.Suite.test@xfwm4", so that
# `ctest -R @xfwm4` picks them). DESKTOP_SETTING (desktop tests only): one more variable set for
# scripts/with-desktop (such as ULV_OPENBOX_WINDOW_SWITCHING=off).
# The tests read their fixtures from tests/data/ beside the sources of the folder that makes them.
# Every test's name begins with its executable's ("CommonKitTests.", "CommonKitDesktopTests."), so
# that `ctest -R <module>` picks a module's tests.
function(ulv_tests exe)
  cmake_parse_arguments(ARG "OWN_MAIN" "KIND;DESKTOP_SETTING" "SOURCES;LINKS;ALSO_UNDER" ${ARGN})
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${exe} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${exe} PRIVATE ULV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  if(ARG_KIND STREQUAL "unit")
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${exe}." PROPERTIES LABELS unit)
    return()
  endif()
  target_compile_definitions(${exe} PRIVATE ULV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ULV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_KIND STREQUAL "live")
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${exe}."
      PROPERTIES LABELS live TIMEOUT 300)
    return()
  elseif(NOT ARG_KIND STREQUAL "desktop")
    message(FATAL_ERROR "ulv_tests(${exe}): KIND is unit, live or desktop, not '${ARG_KIND}'")
  endif()
  # Each desktop is its test's sandbox: the programs started on it find only one another.
  set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/with-desktop;--test-sandbox")
  # scripts/with-desktop starts the window manager that ULV_WINDOW_MANAGER names.
  # A second variable goes as a property of its own: one property's value cannot hold a list here.
  set(setting "")
  if(ARG_DESKTOP_SETTING)
    string(REPLACE "=" "=set:" modification "${ARG_DESKTOP_SETTING}")
    set(setting ENVIRONMENT_MODIFICATION "${modification}")
  endif()
  # A desktop test runs a whole desktop beside itself (X server, window manager, tray host, buses and
  # often the programs under test, all under the sanitizers), so ctest counts it as two of its jobs,
  # which keeps the desktops running at once to about half the machine's cores.
  foreach(manager openbox ${ARG_ALSO_UNDER})
    set(suffix "")
    if(NOT manager STREQUAL "openbox")
      set(suffix "@${manager}")
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${exe}." TEST_SUFFIX "${suffix}"
      PROPERTIES LABELS live ENVIRONMENT "ULV_WINDOW_MANAGER=${manager}" ${setting} TIMEOUT 600 PROCESSORS 2)
  endforeach()
endfunction()

# ulv_probe(<name> SOURCE <file> [LINKS <targets>...] FOR <test executables>... DEFINE <MACRO>):
# a program the tests run in processes of their own (often from temporary bundles), built before
# the tests that run it, which find it at the path the macro MACRO names.
function(ulv_probe name)
  cmake_parse_arguments(ARG "" "SOURCE;DEFINE" "LINKS;FOR" ${ARGN})
  if(NOT ARG_SOURCE OR NOT ARG_DEFINE OR NOT ARG_FOR)
    message(FATAL_ERROR "ulv_probe(${name}) needs SOURCE, DEFINE and FOR")
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  ulv_probe_for(${name} FOR ${ARG_FOR} DEFINE ${ARG_DEFINE})
endfunction()

# ulv_probe_for(<probe> FOR <test executables>... DEFINE <MACRO>): more tests that run a probe, such as
# another module's; the probe may be made later (by a folder added after this one).
function(ulv_probe_for name)
  cmake_parse_arguments(ARG "" "DEFINE" "FOR" ${ARGN})
  if(NOT ARG_DEFINE OR NOT ARG_FOR)
    message(FATAL_ERROR "ulv_probe_for(${name}) needs DEFINE and FOR")
  endif()
  foreach(tests ${ARG_FOR})
    add_dependencies(${tests} ${name})
    target_compile_definitions(${tests} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${name}>")
  endforeach()
endfunction()

# ulv_helper_beside(<helper> FOR <executables>...): a helper program that running code finds beside
# its own executable when it runs from no bundle (MainBundle::auxiliaryExecutablePath), copied beside
# each of those executables once it is built; the executables may be made later.
function(ulv_helper_beside name)
  cmake_parse_arguments(ARG "" "" "FOR" ${ARGN})
  if(NOT ARG_FOR)
    message(FATAL_ERROR "ulv_helper_beside(${name}) needs FOR")
  endif()
  foreach(exe ${ARG_FOR})
    add_custom_target(${name}Beside${exe}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}> $<TARGET_FILE_DIR:${exe}>
      DEPENDS ${name}
      VERBATIM)
    add_dependencies(${exe} ${name}Beside${exe})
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
