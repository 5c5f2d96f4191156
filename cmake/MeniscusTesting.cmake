# Test framework for both builds. The native build uses Debian's GoogleTest; the Windows build
# compiles the same sources (Debian's googletest package) with the cross compiler, and runs every
# test executable under Wine through CMAKE_CROSSCOMPILING_EMULATOR: wine-test, which runs it with
# wine-run and adds a line saying how it ended when Wine could not start it or a signal ended it.

include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  set(MENISCUS_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(MENISCUS_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-test.sh.in ${CMAKE_BINARY_DIR}/wine-test @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-test)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# meniscus_add_test(name SOURCES ... LIBS ... [RESOURCE_LOCK lock] [GLX] [ENVIRONMENT VAR=value...]
# [TIMEOUT seconds]): one GoogleTest executable, its cases listed by running it (under Wine when
# cross-compiling) just before the tests run, with the environment's additions, each case given
# 120 seconds unless TIMEOUT says otherwise. Cases of executables naming the same lock never run at
# the same time (shared registry values, the X display). Cases of a RUN_SERIAL executable run alone
# (screenshots of their own windows). On Linux a test draws through OSMesa, or through GLX on
# $DISPLAY when it says GLX. Every executable writes its files into a folder of its own in the
# build tree.
function(meniscus_add_test name)
  cmake_parse_arguments(ARG "RUN_SERIAL;GLX" "RESOURCE_LOCK;TIMEOUT;TEST_FILTER"
                        "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  meniscus_filter_platform_sources(sources ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                                             ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  if(NOT WIN32 AND ARG_GLX)
    target_link_libraries(${name} PRIVATE meniscus_gl_glx)
  elseif(NOT WIN32)
    target_link_libraries(${name} PRIVATE meniscus_gl_osmesa)
  endif()
  add_dependencies(${name} literals)
  # The executable's own folder for the files it writes (support/test_output.h); under Wine an
  # absolute path lies on the Z: drive.
  set(output_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_files)
  file(MAKE_DIRECTORY ${output_dir})
  set(output_drive)
  if(CMAKE_CROSSCOMPILING)
    set(output_drive "Z:")
  endif()
  target_compile_definitions(${name} PRIVATE MENISCUS_TEST_OUTPUT_DIR="${output_drive}${output_dir}")
  set(lock_property)
  if(ARG_RESOURCE_LOCK)
    set(lock_property RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_RUN_SERIAL)
    list(APPEND lock_property RUN_SERIAL TRUE)
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND lock_property ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  set(filter)
  if(ARG_TEST_FILTER)
    set(filter TEST_FILTER ${ARG_TEST_FILTER})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 ${filter}
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${lock_property})
endfunction()
