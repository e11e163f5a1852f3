# ulv_bundle(): assembles a program into "<Display name>.app" with Contents/Info.plist,
# Contents/MacOS/<code name> (with its helper programs beside it) and Contents/Resources/; the hub also
# carries the tool apps.
# Development bundles land in apps/<Folder>/build/ (where the hub's catalogue looks for them),
# release bundles in the build tree's bundles/ folder.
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
  set(carried "")
  foreach(t ${ARG_CARRIES})
    get_target_property(p ${t} ULV_BUNDLE_PATH)
    list(APPEND carried ${p})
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
  add_custom_target(${ARG_TARGET}Bundle ALL
    COMMAND ${CMAKE_COMMAND}
      -DBUNDLE=${bundle} -DEXECUTABLE=$<TARGET_FILE:${ARG_TARGET}> -DCODE_NAME=${ARG_CODE_NAME}
      -DRESOURCES=${resources} -DCARRIED=${carried_arg} -DHELPERS=${helpers_arg}
      -DINFO_TOOL=$<TARGET_FILE:ulv-bundle-info>
      -DSIGN_TOOL=${sign_tool} -DBUNDLE_ID=${id}
      -DINFO_ARGS=CFBundleIdentifier=${id}|CFBundleExecutable=${ARG_CODE_NAME}|CFBundleName=${ARG_DISPLAY_NAME}|SuiteAppName=${ARG_DISPLAY_NAME}|SuiteCodeName=${ARG_CODE_NAME}|SourceCommit=${ULV_SOURCE_COMMIT}|CFBundleShortVersionString=${PROJECT_VERSION}|CFBundleVersion=${ULV_BUILD_NUMBER}|CFBundlePackageType=APPL|CFBundleIconFile=AppIcon
      -P ${PROJECT_SOURCE_DIR}/cmake/AssembleBundle.cmake
    DEPENDS ${ARG_TARGET} ulv-bundle-info ${sign_dep} ${ARG_CARRIES} ${ARG_HELPERS}
    COMMENT "Assembling ${ARG_DISPLAY_NAME}.app"
    VERBATIM)
  set_target_properties(${ARG_TARGET}Bundle PROPERTIES ULV_BUNDLE_PATH ${bundle} ULV_BUNDLE_ID ${id})
endfunction()
