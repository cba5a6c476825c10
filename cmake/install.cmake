# What `cmake --install` puts in place besides the programs' own rules: the window's program and
# its manual pages, its desktop entry, the MIME type of table files, the icons and the copyright,
# under the GNU folders of the prefix.
install(TARGETS vexil RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages, English and Polish, compressed as Debian packages carry them; -n keeps the
# build reproducible.
set(VEXIL_WINDOW_MAN_PAGES)
foreach(page vexil vexil.pl)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/app/${page}.1 > ${compressed}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/${page}.1 VERBATIM)
  list(APPEND VEXIL_WINDOW_MAN_PAGES ${compressed})
endforeach()
add_custom_target(vexil_window_man_pages ALL DEPENDS ${VEXIL_WINDOW_MAN_PAGES})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vexil.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vexil.pl.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/pl/man1 RENAME vexil.1.gz)

install(FILES resources/linux/vexil.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/linux/vexil-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vexil.xml)
install(FILES resources/linux/vexil.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The program's own bitmap icon: the SVG rendered at 32 by 32 pixels
# (rsvg-convert -w 32 -h 32 -o resources/program_icon.png resources/linux/vexil.svg).
install(FILES resources/program_icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME vexil.png)
# Where Debian keeps a package's copyright, under the package's name whatever the project's.
install(FILES resources/linux/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexil)
