# Compiler flags shared by every target, and the rule that picks a source file by its platform
# suffix: foo_win.cpp (and foo_win_test.cpp) builds only for Windows, foo_posix.cpp, foo_x11.cpp
# and foo_wayland.cpp (and their _test.cpp forms) only elsewhere.

add_compile_options(-Wall -Wextra -Werror)
# The simulation's results must be identical on every build; keep the compiler from fusing
# multiplies and adds behind our back.
add_compile_options(-ffp-contract=off)

if(MENISCUS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all): checked
# buffer functions, stack protection, read-only relocations bound at start-up (the compiler makes
# position-independent programs by default). The sanitizers bring their own checks.
if(NOT WIN32 AND NOT MENISCUS_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
endif()

# Drops the sources meant for another platform from a list.
function(meniscus_filter_platform_sources out_var)
  set(kept)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "_win(_test)?\\.(cpp|c|rc)$" AND NOT WIN32)
      continue()
    endif()
    if(source MATCHES "_(posix|x11|wayland)(_test)?\\.(cpp|c)$" AND WIN32)
      continue()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${out_var} ${kept} PARENT_SCOPE)
endfunction()

# meniscus_layer_targets(library out_var): the targets of the libraries a library of the layer
# table links.
function(meniscus_layer_targets library out_var)
  if(NOT DEFINED MENISCUS_LAYER_${library})
    message(FATAL_ERROR "${library} is not in the layer table src/layers.txt")
  endif()
  list(TRANSFORM MENISCUS_LINKS_${library} PREPEND meniscus_ OUTPUT_VARIABLE targets)
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# meniscus_add_library(name SOURCES ... [LIBS ...]): the static library meniscus_<name> of one
# library of the layer table, linked to the libraries the table gives it. LIBS adds outside
# libraries (zlib, system libraries); the program's own libraries come from the table only.
function(meniscus_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  foreach(lib IN LISTS ARG_LIBS)
    string(REGEX REPLACE "^meniscus_" "" bare "${lib}")
    if(DEFINED MENISCUS_LAYER_${bare})
      message(FATAL_ERROR "meniscus_${name} names ${lib} in LIBS; its links come from src/layers.txt")
    endif()
  endforeach()
  meniscus_layer_targets(${name} layer_links)
  meniscus_filter_platform_sources(sources ${ARG_SOURCES})
  add_library(meniscus_${name} STATIC ${sources})
  target_include_directories(meniscus_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                     ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(meniscus_${name} PUBLIC ${layer_links} ${ARG_LIBS})
  add_dependencies(meniscus_${name} literals)
endfunction()

# meniscus_add_sources(name SOURCES ...): more sources of library name from another of its
# folders, picked by platform suffix.
function(meniscus_add_sources name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  meniscus_filter_platform_sources(sources ${ARG_SOURCES})
  target_sources(meniscus_${name} PRIVATE ${sources})
endfunction()

# OpenGL 1.1 with GLU: the system's on Windows. On Linux the gl* entry points come with the
# context back end an executable links (src/gl), so this is GLU alone.
add_library(meniscus_opengl INTERFACE)
if(WIN32)
  target_link_libraries(meniscus_opengl INTERFACE opengl32 glu32 gdi32)
else()
  find_library(GLU_LIBRARY GLU REQUIRED)
  target_link_libraries(meniscus_opengl INTERFACE ${GLU_LIBRARY})
  # Xlib for the X11 program and its tests, everywhere in the tree.
  find_package(X11 REQUIRED)
endif()
