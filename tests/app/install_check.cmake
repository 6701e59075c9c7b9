# Installs the build into a fresh prefix, checks that the program, its
# resources, its desktop entry and its icon are there, and starts the
# installed program (offscreen, with a home of its own) to see that it finds
# its card catalogs in the prefix. The build-tree program must still find
# them in the source tree.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBUILD_PROGRAM=... -DSOURCE_RESOURCES=... -P install_check.cmake

function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

# Runs `program` with a home and settings folders under `home` and reports its
# resources into `out_var`.
function(report_resources program home out_var)
  file(MAKE_DIRECTORY ${home}/run)
  file(CHMOD ${home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
            XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${home}/run
            QT_QPA_PLATFORM=offscreen KESTOVA_REPORT_RESOURCES=1
            "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0"
            ${program}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 90)
  if(NOT rc EQUAL 0)
    fail("${program} did not find its resources (${rc}):\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed: ${err}")
endif()
file(REAL_PATH ${PREFIX} prefix)

foreach(file
        bin/kestova-dunmere
        share/kestova-dunmere/Catalogs/anime.json
        share/kestova-dunmere/Catalogs/drama.json
        share/applications/kestova-dunmere.desktop
        share/icons/hicolor/16x16/apps/kestova-dunmere.png
        share/icons/hicolor/24x24/apps/kestova-dunmere.png
        share/icons/hicolor/48x48/apps/kestova-dunmere.png
        share/icons/hicolor/256x256/apps/kestova-dunmere.png)
  if(NOT EXISTS ${prefix}/${file})
    fail("the install lacks ${file}")
  endif()
endforeach()

# scripts/install-deps installs the validator (desktop-file-utils); in CI
# its absence fails the test, elsewhere the check is skipped aloud.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/kestova-dunmere.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    fail("the desktop entry is not valid:\n${out}${err}")
  endif()
elseif(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
  fail("desktop-file-validate is missing: run scripts/install-deps (package desktop-file-utils)")
else()
  message(WARNING "SKIPPED the desktop entry check: desktop-file-validate is missing "
                  "(scripts/install-deps installs desktop-file-utils)")
endif()

report_resources(${prefix}/bin/kestova-dunmere ${prefix}/home installed)
string(FIND "${installed}" "resources: ${prefix}/share/kestova-dunmere\n" at)
if(at EQUAL -1)
  fail("the installed program did not read its resources from the prefix:\n${installed}")
endif()
# Every card of both catalogs has its picture in the prefix.
foreach(kind anime drama)
  string(REGEX MATCH "catalog ${kind}: ([0-9]+) cards, ([0-9]+) pictures" line "${installed}")
  if(NOT line OR NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2)
    fail("the installed ${kind} cards lack pictures:\n${installed}")
  endif()
endforeach()

file(REAL_PATH ${SOURCE_RESOURCES} source_resources)
report_resources(${BUILD_PROGRAM} ${prefix}/build-home built)
string(FIND "${built}" "resources: ${source_resources}\n" at)
if(at EQUAL -1)
  fail("the build-tree program did not read the source tree's resources:\n${built}")
endif()

file(REMOVE_RECURSE ${PREFIX})
