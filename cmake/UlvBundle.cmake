# ulv_bundle(): assembles a program into "<Display name>.app" with Contents/Info.plist,
# Contents/MacOS/<code name> (with its helper programs beside it) and Contents/Resources/; the hub also
# carries the tool apps.
# Development bundles land in apps/<Folder>/build/ (where the hub's catalogue looks for them),
# release bundles in the build tree's bundles/ folder.
#
# Every development build tree (dev, run, bench, tsan, fuzz) assembles into the same apps/<Folder>/build/,
# so each bundle records which tree assembled it (Contents/BuildTree, the tree's path) and the assembly
# step depends on that record: when another tree assembled a bundle last, its record is newer than this
# tree's note of its own assembly, and this tree assembles the bundle again. Whichever tree builds last
# runs its own programs; a tree whose bundle is still its own and up to date leaves it alone.
set(ULV_ASSEMBLE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/AssembleBundle.cmake)
execute_process(COMMAND git rev-parse --short=12 HEAD
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE ULV_SOURCE_COMMIT
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT ULV_SOURCE_COMMIT)
  set(ULV_SOURCE_COMMIT "unknown")
endif()
set(ULV_BUILD_NUMBER "1" CACHE STRING "CFBundleVersion of every bundle")

function(ulv_bundle_dir folder out)
  if(ULV_FLAVOR STREQUAL "release")
    set(${out} ${PROJECT_BINARY_DIR}/bundles PARENT_SCOPE)
  else()
    set(${out} ${PROJECT_SOURCE_DIR}/apps/${folder}/build PARENT_SCOPE)
  endif()
endfunction()

# ulv_bundle(TARGET exe CODE_NAME Fennic DISPLAY_NAME Dulmere FOLDER Fennic [CARRIES bundle targets...]
#            [HELPERS executable targets...]): helpers land in Contents/MacOS beside the program.
function(ulv_bundle)
  cmake_parse_arguments(ARG "" "TARGET;CODE_NAME;DISPLAY_NAME;FOLDER;ID_PREFIX" "CARRIES;HELPERS" ${ARGN})
  if(NOT ARG_ID_PREFIX)
    set(ARG_ID_PREFIX "com.quembly.")
  endif()
  string(TOLOWER ${ARG_CODE_NAME} key)
  set(id "${ARG_ID_PREFIX}${key}")
  if(NOT ULV_FLAVOR STREQUAL "release")
    set(id "${id}.dev")
  endif()
  ulv_bundle_dir(${ARG_FOLDER} dir)
  set(bundle "${dir}/${ARG_DISPLAY_NAME}.app")
  # The carried bundles, and their notes of assembly, on which this assembly depends.
  set(carried "")
  set(carried_assembled "")
  foreach(t ${ARG_CARRIES})
    get_target_property(p ${t} ULV_BUNDLE_PATH)
    get_target_property(a ${t} ULV_BUNDLE_ASSEMBLED)
    list(APPEND carried ${p})
    list(APPEND carried_assembled ${a})
  endforeach()
  string(REPLACE ";" "|" carried_arg "${carried}")
  set(helpers "")
  foreach(t ${ARG_HELPERS})
    list(APPEND helpers $<TARGET_FILE:${t}>)
  endforeach()
  string(REPLACE ";" "|" helpers_arg "${helpers}")
  set(resources ${CMAKE_CURRENT_SOURCE_DIR}/Resources)
  # Release bundles are sealed with the key named by ULV_SIGNING_KEY at build time; development and
  # test bundles stay unsealed.
  set(sign_tool "")
  set(sign_dep "")
  if(ULV_FLAVOR STREQUAL "release")
    set(sign_tool $<TARGET_FILE:ulv-sign>)
    set(sign_dep ulv-sign)
  endif()
  set(record "${bundle}/Contents/BuildTree")
  set(assembled "${CMAKE_CURRENT_BINARY_DIR}/${ARG_DISPLAY_NAME}.app.assembled")
  file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS ${resources}/*)
  # Release bundles are sealed with a key named at build time, which no file here stands for: they are
  # laid out again at every build, as the key may have come or changed.
  set(every_build "")
  if(ULV_FLAVOR STREQUAL "release")
    set(every_build "${assembled}.every-build")
    set_source_files_properties(${every_build} PROPERTIES SYMBOLIC TRUE)
  endif()
  # A missing record (no bundle yet, or one removed) asks for an assembly rather than failing the build.
  add_custom_command(OUTPUT ${record} COMMAND ${CMAKE_COMMAND} -E true VERBATIM)
  # The executable is named a by-product so that ninja notes the assembly by the files it leaves, not by
  # when it began: the record it writes is one of its own inputs.
  add_custom_command(OUTPUT ${assembled} ${every_build}
    BYPRODUCTS "${bundle}/Contents/MacOS/${ARG_CODE_NAME}"
    COMMAND ${CMAKE_COMMAND}
      -DBUNDLE=${bundle} -DEXECUTABLE=$<TARGET_FILE:${ARG_TARGET}> -DCODE_NAME=${ARG_CODE_NAME}
      -DRESOURCES=${resources} -DCARRIED=${carried_arg} -DHELPERS=${helpers_arg}
      -DINFO_TOOL=$<TARGET_FILE:ulv-bundle-info>
      -DSIGN_TOOL=${sign_tool} -DBUNDLE_ID=${id}
      -DBUILD_TREE=${PROJECT_BINARY_DIR} -DASSEMBLED=${assembled}
      -DINFO_ARGS=CFBundleIdentifier=${id}|CFBundleExecutable=${ARG_CODE_NAME}|CFBundleName=${ARG_DISPLAY_NAME}|SuiteAppName=${ARG_DISPLAY_NAME}|SuiteCodeName=${ARG_CODE_NAME}|SourceCommit=${ULV_SOURCE_COMMIT}|CFBundleShortVersionString=${PROJECT_VERSION}|CFBundleVersion=${ULV_BUILD_NUMBER}|CFBundlePackageType=APPL|CFBundleIconFile=AppIcon
      -P ${ULV_ASSEMBLE_SCRIPT}
    DEPENDS ${ARG_TARGET} ulv-bundle-info ${sign_dep} ${ARG_CARRIES} ${carried_assembled} ${ARG_HELPERS}
            ${resource_files} ${record} ${ULV_ASSEMBLE_SCRIPT}
    COMMENT "Assembling ${ARG_DISPLAY_NAME}.app"
    VERBATIM)
  add_custom_target(${ARG_TARGET}Bundle ALL DEPENDS ${assembled})
  set_target_properties(${ARG_TARGET}Bundle PROPERTIES ULV_BUNDLE_PATH ${bundle} ULV_BUNDLE_ID ${id}
                        ULV_BUNDLE_ASSEMBLED ${assembled})
  # Every bundle with the executable it must hold, for the test that the tree's bundles are its own.
  set_property(GLOBAL APPEND PROPERTY ULV_BUNDLES "${bundle}/Contents/MacOS/${ARG_CODE_NAME}=$<TARGET_FILE:${ARG_TARGET}>")
endfunction()
