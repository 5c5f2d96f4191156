# Compiler flags shared by every target, and the rule that picks a source file by its platform
# suffix: foo_win.cpp builds only for Windows, foo_posix.cpp only elsewhere.

add_compile_options(-Wall -Wextra -Werror)
# The simulation's results must be identical on every build; keep the compiler from fusing
# multiplies and adds behind our back.
add_compile_options(-ffp-contract=off)

if(MENISCUS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
endif()

# Drops the sources meant for another platform from a list.
function(meniscus_filter_platform_sources out_var)
  set(kept)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "_win\\.(cpp|c|rc)$" AND NOT WIN32)
      continue()
    endif()
    if(source MATCHES "_posix\\.(cpp|c)$" AND WIN32)
      continue()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${out_var} ${kept} PARENT_SCOPE)
endfunction()

# meniscus_add_library(name SOURCES ... [LIBS ...]): a static library of one subsystem.
function(meniscus_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  meniscus_filter_platform_sources(sources ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  add_dependencies(${name} literals)
endfunction()

# OpenGL 1.1 with GLU: the system's on Windows, Mesa's off-screen OSMesa elsewhere.
add_library(meniscus_gl INTERFACE)
if(WIN32)
  target_link_libraries(meniscus_gl INTERFACE opengl32 glu32 gdi32)
else()
  find_library(OSMESA_LIBRARY OSMesa REQUIRED)
  find_library(GLU_LIBRARY GLU REQUIRED)
  target_link_libraries(meniscus_gl INTERFACE ${OSMESA_LIBRARY} ${GLU_LIBRARY})
endif()
