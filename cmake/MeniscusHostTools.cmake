# Build-time tools (literal encoder, icon, logo and picture generators, TEX writer) always run on
# the build machine. A native build builds them in-tree; a cross build builds tools/ once more as
# a native project of its own and runs the results.
#
# meniscus_host_tool(<var> <name>) sets <var> to a path usable in add_custom_command.
# MENISCUS_HOST_TOOLS_DEPENDS holds what a command running a tool must depend on, so that a
# changed tool regenerates its outputs.

set(host_tool_names encode_literals make_icon make_logo tex_tool)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(MENISCUS_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
  set(host_tool_paths)
  foreach(tool IN LISTS host_tool_names)
    list(APPEND host_tool_paths ${MENISCUS_HOST_TOOLS_DIR}/${tool})
  endforeach()
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools
    BINARY_DIR ${MENISCUS_HOST_TOOLS_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_TOOLCHAIN_FILE=
               -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
               -DMENISCUS_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${host_tool_paths})
  set(MENISCUS_HOST_TOOLS_DEPENDS host_tools ${host_tool_paths})
  function(meniscus_host_tool var name)
    set(${var} ${MENISCUS_HOST_TOOLS_DIR}/${name} PARENT_SCOPE)
  endfunction()
else()
  set(MENISCUS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
  add_subdirectory(tools)
  set(MENISCUS_HOST_TOOLS_DEPENDS ${host_tool_names})
  function(meniscus_host_tool var name)
    set(${var} $<TARGET_FILE:${name}> PARENT_SCOPE)
  endfunction()
endif()
