# The Debian package of an installation (CPack's DEB generator), made by
# scripts/dev/package from the release preset. Its dependencies are the Debian
# packages of the shared libraries the programs link, as dpkg-shlibdeps
# (dpkg-dev) finds them; CPack reads the binaries' type with file(1).
set(ZEL_PACKAGE_MAINTAINER "ZeL96 pack maintainers <maintainers@zel96.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelpack)
set(CPACK_PACKAGE_VENDOR "ZeL96")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "ZeL96 release pack: infoview and wave on an emulated VGA PC")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The presentation software of an art group's DOS release pack, running on an\n"
    "emulated PC of its own so that it looks and behaves as it did on a VGA card,\n"
    "in a window, in a terminal or headless.\n"
    ".\n"
    "infoview is a text-mode information viewer: a staged logon intro, a title\n"
    "menu and three scrolling text pictures. wave is a 320x200 256-colour credits\n"
    "scroller with a wave-shaped font and two glowing sprites.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEL_PACKAGE_MAINTAINER}")
# Not games: Debian keeps that section for programs in /usr/games. A viewer
# and a credits scroller of an art pack are presentation software.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders 755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
