# Installing as a desktop program (cmake --install, default prefix
# /usr/local) and the Debian package (cpack -G DEB, prefix /usr).
#
#   bin/orvale                                      the command line, without Qt
#   lib/orvale/modules/liborvale_tray.so           the tray program, loaded to start it
#   lib/orvale/modules/liborvale_audio.so          the sound, loaded when a sound first plays
#   share/orvale/Orvale.html                        the help (found from bin/)
#   share/orvale/Orvale_de.html                     the help in German, opened under a German locale
#   share/applications/orvale.desktop
#   share/metainfo/org.example.orvale.metainfo.xml
#   share/icons/hicolor/{scalable,NxN}/apps/orvale.{svg,png}
#   share/man/man1/orvale.1.gz
#   share/doc/orvale/{copyright,changelog.Debian.gz}
#
# The installed program keeps its files in $XDG_CONFIG_HOME/Orvale/.
find_program(GZIP_PROGRAM gzip REQUIRED)

install(TARGETS orvale RUNTIME DESTINATION bin)
# In a folder of its own below lib/orvale: a module, not a library for the
# dynamic linker (a .so right below lib/orvale would have the package run
# ldconfig).
# The program finds them from its own place (bin/../lib/orvale/modules):
# they need no RUNPATH, and the program none to find them.
install(TARGETS orvale_tray orvale_audio LIBRARY DESTINATION lib/orvale/modules)
install(FILES ${help_files} DESTINATION share/orvale)
install(FILES packaging/orvale.desktop DESTINATION share/applications)
install(FILES packaging/org.example.orvale.metainfo.xml DESTINATION share/metainfo)
install(FILES resources/icons/orvale.svg DESTINATION share/icons/hicolor/scalable/apps)
file(GLOB icon_pngs CONFIGURE_DEPENDS resources/icons/orvale-*.png)
foreach(png IN LISTS icon_pngs)
  string(REGEX REPLACE ".*orvale-([0-9]+)\\.png$" "\\1" size ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME orvale.png)
endforeach()

# Debian wants manual pages and its changelog compressed, without a time
# stamp in the gzip header (-n) so that builds repeat byte for byte.
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
foreach(pair "docs/orvale.1;orvale.1.gz" "packaging/debian/changelog;changelog.Debian.gz")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${packaging_out}/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/${source} > ${packaging_out}/${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND packaging_files ${packaging_out}/${target})
endforeach()
add_custom_target(orvale_packaging_files ALL DEPENDS ${packaging_files})
install(FILES ${packaging_out}/orvale.1.gz DESTINATION share/man/man1)
install(FILES ${packaging_out}/changelog.Debian.gz packaging/debian/copyright DESTINATION share/doc/orvale)

set(CPACK_PACKAGE_NAME orvale)
set(CPACK_PACKAGE_VENDOR "The Orvale developers")
set(CPACK_PACKAGE_CONTACT "The Orvale developers <orvale@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray clock that sets the time from a time server and follows the moon")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvale.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenSSL is loaded when an nts:// server is first asked, so the library
# scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3 (>= 3.0)")
# The "Digital" font is inside the program, so fonts-dseg is needed only to
# build. Opening the help and the About window's links goes through
# xdg-open; setting the clock without root through systemd-timedated, whose
# polkit agent asks for the password.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, systemd, polkitd")
# The long description under the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Orvale lives in the system tray. It fetches the time from a time server
(the Time Protocol, RFC 868), shows how far the computer's clock is off and
sets it through systemd-timedated, keeps a list of servers, shows a
floating digital clock and rings an alarm.

It also shows moon and sun data: the moon's age, phase, distance and size,
phase instants and lunations, rise, transit and set for a place, the
seasons, perigee and apogee, and the next solar and lunar eclipses. The
tray icon shows the moon's current phase.")
include(CPack)
