include(${CMAKE_CURRENT_LIST_DIR}/QvIncludeCheck.cmake)
set(QV_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/QvIncludeCheck.cmake)

# How long one test entry may run. CI's machine of 2 cores runs eight entries at once, so the
# longest (above a minute with a core of its own) takes several minutes there; this leaves room
# for a machine three times slower again, such as one busy with other builds.
set(QV_TEST_TIMEOUT 1500)

# Every layer library in build order, for the programs that take them all (benchmarks, fuzz targets).
set(QV_BUILT_LAYERS "" CACHE INTERNAL "")

# qv_library(<name> [DEPENDS <layer targets>...] [LIBS <external libraries>...]
#            [PRIVATE_LIBS <external libraries>...])
# Makes the library of the calling folder from every source in it, so that a new class pair
# needs no edit here. DEPENDS names exactly the earlier layers whose headers the folder includes;
# a folder that names none stands on the system alone. LIBS are external libraries its headers
# expose, PRIVATE_LIBS those only its sources use: programs above it link them, but their include
# folders and definitions stay in this folder. The includes are held to DEPENDS (QvIncludeCheck).
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS;PRIVATE_LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(reach "")
  set(uses "")
  foreach(layer IN LISTS ARG_DEPENDS)
    get_property(layer_folder GLOBAL PROPERTY QV_FOLDER_${layer})
    if(NOT layer_folder)
      message(FATAL_ERROR "${folder}: ${layer} in DEPENDS is no layer built before it")
    endif()
    get_property(layer_reach GLOBAL PROPERTY QV_REACH_${layer})
    list(APPEND reach ${layer} ${layer_reach})
    list(APPEND uses ${layer_folder})
  endforeach()
  list(REMOVE_DUPLICATES reach)

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
  qv_check_layering(${name} "${sources};${headers}" "${folder};${uses}" "${uses}")

  set_property(GLOBAL PROPERTY QV_FOLDER_${name} ${folder})
  set_property(GLOBAL PROPERTY QV_REACH_${name} ${reach})
  string(REPLACE "/" "_" id ${folder})
  set_property(GLOBAL PROPERTY QV_LAYER_${id} ${name})
  set(QV_BUILT_LAYERS ${QV_BUILT_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# qv_optimise_checks(<target>): the debug builds (the sanitizer, ThreadSanitizer and fuzz presets)
# compile the target at -O1. For a library whose loops over pixels or hands the suites run millions
# of times: unoptimised, the calls of the array and span accessors and the instrumented stack
# traffic are most of the suites' time; at -O1 the sanitizers still check each access it keeps.
function(qv_optimise_checks target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O1>)
endfunction()

# Checks the files' includes now and again whenever one of them changes, before <target> builds.
function(qv_check_layering target files allowed uses)
  qv_require_layering(${target} ${PROJECT_SOURCE_DIR} "${files}" "${allowed}" "${uses}")
  set(args ${CMAKE_CURRENT_BINARY_DIR}/${target}_layering.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layering.stamp)
  file(CONFIGURE OUTPUT ${args} @ONLY
       CONTENT "set(QV_CHECK_NAME ${target})
set(QV_CHECK_ROOT [[${PROJECT_SOURCE_DIR}]])
set(QV_CHECK_FILES [[${files}]])
set(QV_CHECK_ALLOWED [[${allowed}]])
set(QV_CHECK_USES [[${uses}]])
")
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DQV_CHECK_ARGS=${args} -P ${QV_INCLUDE_CHECK}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${files} ${args} ${QV_INCLUDE_CHECK}
                     COMMENT "Checking the includes of ${target}" VERBATIM)
  add_custom_target(${target}_layering DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()

# The folders of the targets, in their order.
function(qv_folders_of result targets)
  set(folders "")
  foreach(target IN LISTS targets)
    get_property(folder GLOBAL PROPERTY QV_FOLDER_${target})
    list(APPEND folders ${folder})
  endforeach()
  set(${result} ${folders} PARENT_SCOPE)
endfunction()

# The support targets whose every layer is one of reach.
function(qv_supports_within result reach)
  get_property(supports GLOBAL PROPERTY QV_TEST_SUPPORTS)
  set(within "")
  foreach(support IN LISTS supports)
    get_property(needs GLOBAL PROPERTY QV_SUPPORT_NEEDS_${support})
    set(fits TRUE)
    foreach(layer IN LISTS needs)
      if(NOT layer IN_LIST reach)
        set(fits FALSE)
      endif()
    endforeach()
    if(fits)
      list(APPEND within ${support})
    endif()
  endforeach()
  set(${result} ${within} PARENT_SCOPE)
endfunction()

# Every layer a target of the given layers reaches, the layers themselves first.
function(qv_reach_of result layers)
  set(reach "")
  foreach(layer IN LISTS layers)
    get_property(layer_reach GLOBAL PROPERTY QV_REACH_${layer})
    list(APPEND reach ${layer} ${layer_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(${result} ${reach} PARENT_SCOPE)
endfunction()

# qv_test_support(<target> FOLDER <folder> DEPENDS <layer targets>...)
# Offers an existing library of test peers, fixtures or tools to the suites: a suite links it
# when the layer it tests reaches every layer of DEPENDS. Its folder's includes are held to what
# those layers reach and to the supports registered before it.
function(qv_test_support target)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPENDS" ${ARGN})
  qv_reach_of(reach "${ARG_DEPENDS}")
  qv_supports_within(supports "${reach}")
  qv_folders_of(folders "${reach};${supports}")
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.h)
  qv_check_layering(${target} "${files}" "${ARG_FOLDER};${folders}" "")
  set_property(GLOBAL PROPERTY QV_FOLDER_${target} ${ARG_FOLDER})
  set_property(GLOBAL PROPERTY QV_SUPPORT_NEEDS_${target} ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY QV_TEST_SUPPORTS ${target})
endfunction()

# qv_test_suite(<folder>): one GoogleTest program of every *.cpp in tests/<folder> (not its
# subfolders: those are the suites of other layers), linked with the folder's library and the
# supports its layer reaches. It may include what its layer reaches and the tests of those layers.
# A suite whose tests stand on the fixtures of a later layer names that layer in
# QV_TEST_STANDS_ON_<id> (the frame's screens are tested on the stage they are shown on): it
# reaches that layer too, while the libraries keep their own order.
function(qv_test_suite folder)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" id ${folder})
  get_property(layer GLOBAL PROPERTY QV_LAYER_${id})
  if(NOT layer)
    message(FATAL_ERROR "tests/${folder} holds tests, but ${folder} has no library")
  endif()
  qv_reach_of(reach "${layer};${QV_TEST_STANDS_ON_${id}}")
  qv_supports_within(supports "${reach}")
  qv_folders_of(folders "${reach}")
  qv_folders_of(support_folders "${supports}")
  set(allowed ${support_folders})
  foreach(layer_folder IN LISTS folders)
    list(APPEND allowed ${layer_folder} tests/${layer_folder})
  endforeach()

  set(target tests_${id})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${layer} ${QV_TEST_STANDS_ON_${id}} ${supports} GTest::gtest
                                           GTest::gtest_main GTest::gmock)
  qv_check_layering(${target} "${sources};${headers}" "${allowed}" "")
  qv_add_suite_tests(${target} ${id})
endfunction()

# One test per suite program, so that a process does not start per test; a failure names its
# tests. The suite's QV_TEST_SHARDS_<id> (default 1) splits it over as many processes that run side
# by side, for suites whose tests wait on sockets and clocks; the test suites QV_DISPLAY_SUITES_<id>
# open windows and run as a test of their own, labelled display; the test suites
# QV_X11_SUITES_<id> need a real X11 display and run, labelled display too, on the Xvfb the
# xvfb fixture starts, one such suite at a time, with SDL's X11 driver and the toolkit's
# suppressions.
function(qv_add_suite_tests target id)
  set(shards 1)
  if(QV_TEST_SHARDS_${id})
    set(shards ${QV_TEST_SHARDS_${id}})
  endif()
  set(excluded "")
  if(QV_DISPLAY_SUITES_${id})
    list(TRANSFORM QV_DISPLAY_SUITES_${id} APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" display)
    add_test(NAME ${id}_display COMMAND ${target} --gtest_brief=1 --gtest_filter=${display})
    qv_suite_test_properties(${id}_display "${id};display" "")
    list(APPEND excluded ${patterns})
  endif()
  if(QV_X11_SUITES_${id})
    list(TRANSFORM QV_X11_SUITES_${id} APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" x11)
    add_test(NAME ${id}_x11 COMMAND sh ${PROJECT_SOURCE_DIR}/tests/xvfb/run.sh ${QV_XVFB_FOLDER} $<TARGET_FILE:${target}>
                                    --gtest_brief=1 --gtest_filter=${x11})
    set_tests_properties(${id}_x11 PROPERTIES LABELS "${id};display" FIXTURES_REQUIRED xvfb RESOURCE_LOCK xvfb_screen
                         TIMEOUT ${QV_TEST_TIMEOUT}
                         ENVIRONMENT "SDL_VIDEODRIVER=x11;GSETTINGS_BACKEND=memory;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_gtk.supp;UBSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/ubsan_gtk.supp"
                         ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
    list(APPEND excluded ${patterns})
  endif()
  set(filter "")
  if(excluded)
    list(JOIN excluded ":" excluded_text)
    set(filter --gtest_filter=-${excluded_text})
  endif()
  if(shards EQUAL 1)
    add_test(NAME ${id} COMMAND ${target} --gtest_brief=1 ${filter})
    qv_suite_test_properties(${id} ${id} "")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${id}_shard${shard} COMMAND ${target} --gtest_brief=1 ${filter})
    qv_suite_test_properties(${id}_shard${shard} ${id} "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

function(qv_suite_test_properties test labels environment)
  set_tests_properties(${test} PROPERTIES LABELS "${labels}" TIMEOUT ${QV_TEST_TIMEOUT}
                       ENVIRONMENT "SDL_VIDEODRIVER=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;${environment}"
                       ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()
