# qv_library(<name> [DEPENDS <layer targets>...] [LIBS <external libraries>...]
#            [PRIVATE_LIBS <external libraries>...])
# Makes the library of the calling folder from every source in it, so that a new
# class pair needs no edit here. DEPENDS names the earlier layers the folder really uses;
# a folder that names none yet links every earlier layer that exists.
set(QV_BUILT_LAYERS "" CACHE INTERNAL "")

function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(DEFINED ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  else()
    target_link_libraries(${name} PUBLIC ${QV_BUILT_LAYERS} ${ARG_LIBS})
  endif()
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
  set(QV_BUILT_LAYERS ${QV_BUILT_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# qv_test_suite(<folder>): one GoogleTest program of every *.cpp under tests/<folder>.
function(qv_test_suite folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" suffix ${folder})
  set(target tests_${suffix})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${QV_BUILT_LAYERS} ${QV_TEST_PEERS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${suffix}
                       ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
                       ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()
