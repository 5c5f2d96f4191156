# The Wayland program's libraries and protocols. MENISCUS_WAYLAND (on by default on Linux) builds
# meniscus-wayland when the client libraries are found. The protocol code is generated here with
# wayland-scanner: xdg-shell, xdg-output and ext-idle-notify from Debian's wayland-protocols, the
# wlroots
# protocols (layer shell, screen copy, virtual pointer) from the copy Debian ships inside
# librust-wayland-protocols-dev, the only package of Debian 12 that carries them.

option(MENISCUS_WAYLAND "Build the Wayland program meniscus-wayland when its libraries are found" ON)
set(MENISCUS_WAYLAND_FOUND OFF)
if(NOT MENISCUS_WAYLAND OR WIN32)
  return()
endif()

find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(WAYLAND IMPORTED_TARGET wayland-client wayland-egl egl)
endif()
if(NOT WAYLAND_FOUND)
  message(STATUS "meniscus-wayland is not built: wayland-client, wayland-egl or egl is missing "
                 "(Debian: libwayland-dev libegl-dev)")
  return()
endif()

pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_SCANNER OR NOT EXISTS "${WAYLAND_SCANNER}")
  message(FATAL_ERROR "meniscus-wayland needs wayland-scanner (Debian: libwayland-bin)")
endif()
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT EXISTS "${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml")
  message(FATAL_ERROR "meniscus-wayland needs the xdg-shell protocol (Debian: wayland-protocols)")
endif()

set(MENISCUS_WLR_PROTOCOLS_GLOB
    "/usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable" CACHE STRING
    "Where the wlroots protocol files are found (a glob; the newest match is taken)")
file(GLOB wlr_dirs LIST_DIRECTORIES true "${MENISCUS_WLR_PROTOCOLS_GLOB}")
list(SORT wlr_dirs COMPARE NATURAL ORDER DESCENDING)
set(MENISCUS_WLR_PROTOCOLS_DIR "")
foreach(dir IN LISTS wlr_dirs)
  if(EXISTS "${dir}/wlr-layer-shell-unstable-v1.xml")
    set(MENISCUS_WLR_PROTOCOLS_DIR "${dir}")
    break()
  endif()
endforeach()
if(NOT MENISCUS_WLR_PROTOCOLS_DIR)
  message(FATAL_ERROR
          "meniscus-wayland needs the wlroots protocol files (wlr-layer-shell-unstable-v1.xml and "
          "others), looked for in ${MENISCUS_WLR_PROTOCOLS_GLOB}. Debian 12 ships them in "
          "librust-wayland-protocols-dev; install it, point MENISCUS_WLR_PROTOCOLS_GLOB at "
          "another copy, or configure with -DMENISCUS_WAYLAND=OFF.")
endif()

set(wayland_generated "${PROJECT_BINARY_DIR}/generated/wayland")
file(MAKE_DIRECTORY "${wayland_generated}")

# meniscus_wayland_protocol(name xml): the client header <name>-client.h and the glue code
# <name>.c of one protocol, added to the list wayland_protocol_sources.
set(wayland_protocol_sources)
function(meniscus_wayland_protocol name xml)
  if(NOT EXISTS "${xml}")
    message(FATAL_ERROR "meniscus-wayland needs the protocol file ${xml}")
  endif()
  set(header "${wayland_generated}/${name}-client.h")
  set(code "${wayland_generated}/${name}.c")
  add_custom_command(OUTPUT "${header}"
                     COMMAND "${WAYLAND_SCANNER}" client-header "${xml}" "${header}"
                     DEPENDS "${xml}" VERBATIM)
  add_custom_command(OUTPUT "${code}"
                     COMMAND "${WAYLAND_SCANNER}" private-code "${xml}" "${code}"
                     DEPENDS "${xml}" VERBATIM)
  set(wayland_protocol_sources ${wayland_protocol_sources} "${header}" "${code}" PARENT_SCOPE)
endfunction()

meniscus_wayland_protocol(xdg-shell "${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml")
meniscus_wayland_protocol(xdg-output-unstable-v1
                          "${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml")
meniscus_wayland_protocol(ext-idle-notify-v1
                          "${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml")
meniscus_wayland_protocol(wlr-layer-shell-unstable-v1
                          "${MENISCUS_WLR_PROTOCOLS_DIR}/wlr-layer-shell-unstable-v1.xml")
meniscus_wayland_protocol(wlr-screencopy-unstable-v1
                          "${MENISCUS_WLR_PROTOCOLS_DIR}/wlr-screencopy-unstable-v1.xml")
meniscus_wayland_protocol(wlr-virtual-pointer-unstable-v1
                          "${MENISCUS_WLR_PROTOCOLS_DIR}/wlr-virtual-pointer-unstable-v1.xml")

# The generated glue of every protocol, and the client libraries, for whoever speaks them.
add_library(meniscus_wayland_protocols STATIC ${wayland_protocol_sources})
target_include_directories(meniscus_wayland_protocols SYSTEM PUBLIC "${wayland_generated}")
target_link_libraries(meniscus_wayland_protocols PUBLIC PkgConfig::WAYLAND)
set_target_properties(meniscus_wayland_protocols PROPERTIES LINKER_LANGUAGE C)
set(MENISCUS_WAYLAND_FOUND ON)
