# Read by cpack for each generator: the zip without the installer's
# "-setup" in its name.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "Orvale-${CPACK_PACKAGE_VERSION}-win64")
endif()
