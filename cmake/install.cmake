# What `cmake --install` puts in place besides the programs' own rules: the window's program, its
# desktop entry, the MIME type of table files and the icons, under the GNU folders of the prefix.
install(TARGETS vexil RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/linux/vexil.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/linux/vexil-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vexil.xml)
install(FILES resources/linux/vexil.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The program's own bitmap icon is 32 by 32 pixels.
install(FILES resources/program_icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME vexil.png)
