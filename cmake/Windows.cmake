# The Windows program with its windows: what it needs beside it, its icon
# and version, the console twin, the install tree, and the installer and
# the zip (cpack: NSIS and ZIP). The tree, in the install place
# (%LOCALAPPDATA%\Programs\Orvale for the installer, any folder for the zip):
#
#   orvale.exe                 the tray program; a subcommand's lines go to
#                              the console it was started from
#   orvale.com                 the same program for a command prompt, which
#                              runs it for "orvale" (.com comes before .exe)
#   orvale_tray.dll            the tray program's Qt part
#   Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll, the compiler's run time
#   qt.conf, plugins/platforms/qwindows.dll, plugins/styles/qwindowsvistastyle.dll
#   translations/qtbase_*.qm   the toolkit's own texts (buttons, dialogs)
#   libcrypto-3-x64.dll libssl-3-x64.dll, OpenSSL for nts:// (with an OpenSSL
#                              for Windows, -DOPENSSL_ROOT_DIR)
#   Orvale.html Orvale_de.html Orvale.css
#   LICENSE.txt licenses/      the terms of each part
#
# The settings live beside the program when a file can be made there (a
# portable copy), else in %APPDATA%\Orvale\.
if(NOT ORVALE_QT_WINDOWS)
  message(FATAL_ERROR "The Windows program needs a Qt for Windows: -DORVALE_QT_WINDOWS=\"$(./dev qt-windows)\"")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(qt_dlls Qt6Core Qt6Gui Qt6Widgets libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
set(qt_plugins platforms/qwindows styles/qwindowsvistastyle)
set(runtime_files)
foreach(dll IN LISTS qt_dlls)
  list(APPEND runtime_files "bin/${dll}.dll|${dll}.dll")
endforeach()
foreach(plugin IN LISTS qt_plugins)
  list(APPEND runtime_files "plugins/${plugin}.dll|plugins/${plugin}.dll")
endforeach()
file(GLOB qt_translations RELATIVE ${ORVALE_QT_WINDOWS} ${ORVALE_QT_WINDOWS}/translations/qtbase_*.qm)
foreach(qm IN LISTS qt_translations)
  list(APPEND runtime_files "${qm}|${qm}")
endforeach()
file(GLOB qt_licenses RELATIVE ${ORVALE_QT_WINDOWS}/licenses ${ORVALE_QT_WINDOWS}/licenses/*.txt)
foreach(text IN LISTS qt_licenses)
  list(APPEND runtime_files "licenses/${text}|licenses/qt/${text}")
endforeach()

# Qt finds its plugins and translations from the program's folder.
set(qt_conf ${CMAKE_BINARY_DIR}/qt.conf)
file(WRITE ${qt_conf} "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
set(other_licenses
    "/usr/share/doc/fonts-dseg/copyright|licenses/fonts-dseg.txt"
    "/usr/share/doc/gcc-mingw-w64-base/copyright|licenses/gcc-mingw-w64.txt"
    "/usr/share/doc/mingw-w64-x86-64-dev/copyright|licenses/mingw-w64.txt"
    "${CMAKE_SOURCE_DIR}/packaging/windows/LICENSE.txt|LICENSE.txt")

# The same files beside the program in the build tree, so that it runs from
# there as it does installed.
set(runtime_outputs)
set(runtime_commands)
foreach(pair IN LISTS runtime_files other_licenses)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT IS_ABSOLUTE ${from})
    set(from ${ORVALE_QT_WINDOWS}/${from})
  endif()
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "${from} is missing")
  endif()
  get_filename_component(to_dir ${to} DIRECTORY)
  get_filename_component(to_name ${to} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${CMAKE_BINARY_DIR}/${to} DEPENDS ${from} VERBATIM)
  list(APPEND runtime_outputs ${CMAKE_BINARY_DIR}/${to})
  install(FILES ${from} DESTINATION "./${to_dir}" RENAME "${to_name}")
endforeach()
add_custom_target(orvale_windows_runtime ALL DEPENDS ${runtime_outputs})
# OpenSSL's two libraries, which the build tree has beside the program
# already (CMakeLists.txt), and their licence.
if(ORVALE_OPENSSL_DLLS)
  install(FILES ${ORVALE_OPENSSL_DLLS} DESTINATION .)
  install(FILES ${ORVALE_OPENSSL_LICENSE} DESTINATION licenses RENAME openssl.txt)
endif()

# The icon from the pictures of every size; the resource with it, the
# version and the manifest, for each of the two programs.
file(GLOB icon_pngs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/orvale-*.png)
list(FILTER icon_pngs EXCLUDE REGEX "orvale-22\\.png$")
set(ORVALE_ICON ${CMAKE_BINARY_DIR}/orvale.ico)
add_custom_command(OUTPUT ${ORVALE_ICON}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${ORVALE_ICON} ${icon_pngs}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${icon_pngs} VERBATIM)
set(ORVALE_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/orvale.manifest)
foreach(ORVALE_FILE_NAME IN ITEMS orvale.exe orvale.com)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/orvale.rc.in ${CMAKE_BINARY_DIR}/${ORVALE_FILE_NAME}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${ORVALE_FILE_NAME}.rc PROPERTIES
    OBJECT_DEPENDS "${ORVALE_ICON};${ORVALE_MANIFEST}")
endforeach()

# orvale.exe is a windowed program: started from the Start menu or at
# log-on it opens no console. Its twin orvale.com is the same program as a
# console one, for a command prompt.
target_sources(orvale PRIVATE ${CMAKE_BINARY_DIR}/orvale.exe.rc)
set_target_properties(orvale PROPERTIES WIN32_EXECUTABLE ON)
target_compile_definitions(orvale PRIVATE ORVALE_WINDOWED=1)
add_executable(orvale_console cli/main.cpp ${CMAKE_BINARY_DIR}/orvale.com.rc)
target_link_libraries(orvale_console PRIVATE orvale_core)
target_compile_definitions(orvale_console PRIVATE ORVALE_GUI=1)
set_target_properties(orvale_console PROPERTIES OUTPUT_NAME orvale SUFFIX .com AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
add_dependencies(orvale orvale_windows_runtime)
add_dependencies(orvale_console orvale_tray)

install(TARGETS orvale orvale_console RUNTIME DESTINATION .)
install(TARGETS orvale_tray LIBRARY DESTINATION . RUNTIME DESTINATION .)
install(FILES ${help_files} ${qt_conf} DESTINATION .)

set(CPACK_PACKAGE_NAME Orvale)
set(CPACK_PACKAGE_VENDOR "The Orvale developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tray clock that sets the time from a time server and follows the moon")
# Orvale-2.0-win64-setup.exe and Orvale-2.0-win64.zip.
set(CPACK_PACKAGE_FILE_NAME "Orvale-${PROJECT_VERSION}-win64-setup")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/windows/CPackOptions.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/packaging/windows/LICENSE.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR NSIS ZIP)
# The zip holds the tree itself, without a folder around it: unpacked, it
# is a portable copy that keeps its settings beside it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The installer's own script (packaging/windows/NSIS.template.in): for this
# user, without administrator rights, 64-bit.
set(CPACK_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_PACKAGE_NAME "Orvale ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${ORVALE_ICON})
set(CPACK_NSIS_MUI_UNIICON ${ORVALE_ICON})
set(CPACK_NSIS_URL_INFO_ABOUT "https://orvale.example.org/")
set(CPACK_NSIS_CONTACT "orvale@example.org")
include(CPack)
