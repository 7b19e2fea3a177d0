# Proves that the build refuses a broken layering: a scratch copy of the tree configures clean,
# then each case plants one offending line and must fail, at configure time or in the build
# step that re-checks a library's includes, with the reason it names.
#
# cmake -DSOURCE=<tree> -DSCRATCH=<folder> -DGENERATOR=<generator> -P LayeringTest.cmake
cmake_policy(VERSION 3.25)

set(tree ${SCRATCH}/tree)
set(build ${SCRATCH}/build)
file(REMOVE_RECURSE ${SCRATCH})
file(GLOB entries LIST_DIRECTORIES true ${SOURCE}/*)
foreach(entry IN LISTS entries)
  get_filename_component(name ${entry} NAME)
  if(NOT name MATCHES "^(build|\\.git|\\.cache)$")
    file(COPY ${entry} DESTINATION ${tree})
  endif()
endforeach()

set(failures "")

# Runs the command; answers its exit code and output.
function(run result output)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

function(configure result output)
  run(code out ${CMAKE_COMMAND} -S ${tree} -B ${build} -G ${GENERATOR} -DQV_BENCH=OFF)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

# Plants line at the top of file, runs the step (configure, or the build of a target), restores
# the file and records a failure unless the step failed with expected in its output.
function(expect_refusal file line step expected)
  set(path ${tree}/${file})
  file(READ ${path} original)
  file(WRITE ${path} "${line}\n${original}")
  if(step STREQUAL "configure")
    configure(code out)
  else()
    run(code out ${CMAKE_COMMAND} --build ${build} --target ${step})
  endif()
  file(WRITE ${path} "${original}")
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  if(code EQUAL 0)
    set(failures "${failures}\n${file} with '${line}': ${step} passed" PARENT_SCOPE)
  elseif(NOT flat MATCHES "${expected}")
    set(failures "${failures}\n${file} with '${line}': ${step} failed without '${expected}':\n${out}"
        PARENT_SCOPE)
  endif()
endfunction()

configure(code out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the untouched copy does not configure:\n${out}")
endif()

set(platform_only "only the sources of host/media include SDL, FreeType, fontconfig or FluidSynth headers")
expect_refusal(rules/tiles/TileTypes.h "#include <SDL.h>" configure "TileTypes.h includes <SDL.h>: ${platform_only}")
expect_refusal(rules/variant/VariantTable.cpp "#include <SDL2/SDL_mixer.h>" configure "${platform_only}")
expect_refusal(engine/core/FontGlyphSource.cpp "#include <ft2build.h>" configure "${platform_only}")
expect_refusal(platform/comm/CommLog.cpp "#include <fluidsynth.h>" configure "${platform_only}")
expect_refusal(host/media/HostWindow.h "#include <SDL2/SDL.h>" configure "HostWindow.h includes <SDL2/SDL.h>")
set(toolkit_only "only the sources of host/gtk include GTK, GLib or WebKit headers")
expect_refusal(frame_ui/panel/AdvertBar.cpp "#include <gtk/gtk.h>" configure "AdvertBar.cpp includes <gtk/gtk.h>: ${toolkit_only}")
expect_refusal(host/gtk/EmbeddedBrowser.h "#include <webkit2/webkit2.h>" configure "${toolkit_only}")
expect_refusal(host/media/FontFace.cpp "#include <gtk/gtk.h>" configure "${toolkit_only}")
set(x11_only "only the sources of host/media and host/gtk include X11 headers")
expect_refusal(engine/core/GdiPaintModule.cpp "#include <X11/Xlib.h>" configure "GdiPaintModule.cpp includes <X11/Xlib.h>: ${x11_only}")
expect_refusal(host/media/HostWindow.h "#include <X11/Xlib.h>" configure "${x11_only}")
expect_refusal(rules/table/TableUtils.h "#include \"engine/core/Rect.h\"" configure
               "includes \"engine/core/Rect.h\": qv_rules_table may include only from rules/table, host, platform/comm")
expect_refusal(rules/table/TableUtils.cpp "#include \"rules/tiles/TileTypes.h\"" configure
               "qv_rules_table may include only from")
expect_refusal(rules/tiles/TileFunctions.cpp "#include \"rules/table/TableUtils.h\"" configure
               "qv_rules_tiles may include only from rules/tiles, host")
expect_refusal(platform/comm/CommUtils.cpp "#include \"host/media/HostWindow.h\"" configure
               "qv_comm may include only from platform/comm, host")
expect_refusal(tests/rules/tiles/HuCheckTest.cpp "#include \"tests/peers/TestFrameServer.h\"" configure
               "tests_rules_tiles may include only from")
expect_refusal(engine/objects/CMakeLists.txt "qv_library(qv_engine_objects DEPENDS qv_comm qv_host qv_host_media qv_engine_core)\nreturn()"
               configure "qv_engine_objects depends on platform/comm but includes none of its headers")
# The frame's screens keep their order too: a chat header may not reach the side panel above it.
expect_refusal(frame_ui/chat/ChatBox.cpp "#include \"frame_ui/panel/SidePanel.h\"" configure
               "includes \"frame_ui/panel/SidePanel.h\": qv_frame_ui_chat may include only from")
expect_refusal(rules/tiles/CMakeLists.txt "qv_library(qv_rules_tiles DEPENDS qv_engine_core)\nreturn()" configure
               "qv_engine_core in DEPENDS is no layer built before it")

# An edit after configuring is caught by the build: the step that re-checks a library's includes
# comes before anything of the library compiles.
configure(code out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the restored copy does not configure:\n${out}")
endif()
expect_refusal(rules/mahjong/MahjongTable.h "#include <SDL2/SDL.h>" qv_rules_mahjong_layering "${platform_only}")
expect_refusal(rules/table/GameTableBase.cpp "#include \"rules/mahjong/MahjongTable.h\"" qv_rules_table_layering
               "qv_rules_table may include only from")

file(REMOVE_RECURSE ${SCRATCH})
if(failures)
  message(FATAL_ERROR "The layering check let these through:${failures}")
endif()
