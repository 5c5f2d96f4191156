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

set(CPACK_PACKAGE_NAME meniscus)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Meniscus maintainers <meniscus@meniscus.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rippling liquid surface screen saver for XScreenSaver")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Rippling liquid surface screen saver for XScreenSaver\n Drips fall on a lit, textured liquid surface that reflects a chrome or sky\n sphere map, the desktop, plain white or a picture of your own, drawn with\n OpenGL. Add \"meniscus -root\" to the programs of XScreenSaver.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
set(CPACK_DEBIAN_PACKAGE_ENHANCES xscreensaver)
set(CPACK_DEBIAN_FILE_NAME "meniscus_${PROJECT_VERSION}_amd64.deb")
set(CPACK_GENERATOR DEB)
include(CPack)
