# The Debian package that `cpack -G DEB` builds from the install rules (scripts/package.sh).
set(VEXIL_PACKAGE_MAINTAINER "Vexil developers <vexil@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexil)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VEXIL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hex editor for translating cartridge game ROM images")
# Wrapped by hand: dpkg shows the long description line by line.
set(CPACK_PACKAGE_DESCRIPTION [[Vexil shows a ROM image's bytes in hexadecimal beside the same bytes
decoded through a character table (.tbl), finds text whose encoding is not
known yet by relative search, encodes typed text back through the table, and
dumps text to a file and inserts it again. The window's interface is Polish.
vexil-cli does the same to files, for scripts and makefiles.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEXIL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from the shared libraries the programs link (dpkg-shlibdeps), and Qt's
# platform plugins, which no program links but without which the window cannot start.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own dialogs in Polish, as the program asks for them; and the fonts that Qt falls back to
# for the Japanese, Chinese and Korean texts of a table, which would otherwise show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk")

include(CPack)
