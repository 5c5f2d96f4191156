# Installing the X11 program the Debian way: the hack where the XScreenSaver daemon looks for its
# hacks, its settings description where the daemon's settings program reads them, and a .deb of
# both (cpack -G DEB in the native build tree) whose dependencies dpkg-shlibdeps reads off the
# program.

# /usr unless the packager chose another prefix; a build tree configured before this rule keeps
# the old default /usr/local only if someone set it on purpose, which the marker tells.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR
   (CMAKE_INSTALL_PREFIX STREQUAL "/usr/local" AND NOT MENISCUS_INSTALL_PREFIX_SET))
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Where cmake --install puts the program" FORCE)
endif()
set(MENISCUS_INSTALL_PREFIX_SET ON CACHE INTERNAL "The install prefix has been given its default")
set(MENISCUS_HACK_DIR libexec/xscreensaver CACHE STRING
    "Folder of XScreenSaver's hacks, below the install prefix")
set(MENISCUS_HACK_CONFIG_DIR share/xscreensaver/config CACHE STRING
    "Folder of XScreenSaver's hack descriptions, below the install prefix")

# meniscus_install_man_page(target page): the manual page compressed as Debian keeps them, in
# section 6 of the installed manual.
function(meniscus_install_man_page target page)
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${page} ${compressed}
                     DEPENDS ${page} VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION share/man/man6)
endfunction()

# The package's copyright file and changelog, where Debian policy puts them; the changelog
# compressed as a native package's is.
set(MENISCUS_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/resources/debian)
set(meniscus_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${meniscus_changelog}
                   COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${MENISCUS_DEBIAN_DIR}/changelog
                           ${meniscus_changelog}
                   DEPENDS ${MENISCUS_DEBIAN_DIR}/changelog VERBATIM)
add_custom_target(meniscus_changelog ALL DEPENDS ${meniscus_changelog})
install(FILES ${MENISCUS_DEBIAN_DIR}/copyright ${meniscus_changelog} DESTINATION share/doc/meniscus)

set(CPACK_PACKAGE_NAME meniscus)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Meniscus maintainers <meniscus@meniscus.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rippling liquid surface screen saver for XScreenSaver")
# The long description only: dpkg puts the summary above it. No quotes, which CPack's lists
# would garble.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Drips fall on a lit, textured liquid surface drawn with OpenGL, which\nreflects a chrome or sky sphere map, or shows plain white, the desktop or a\npicture of your own. The XScreenSaver hack appears in the list of\nxscreensaver-settings as Meniscus; meniscus-wayland serves Wayland desktops\nthrough an idle daemon such as swayidle.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
set(CPACK_DEBIAN_PACKAGE_ENHANCES xscreensaver)
set(CPACK_DEBIAN_FILE_NAME "meniscus_${PROJECT_VERSION}_amd64.deb")
set(CPACK_GENERATOR DEB)
include(CPack)
