# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread and std::mutex):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DORVALE_GUI=OFF
#   cmake ... -DORVALE_GUI=ON -DORVALE_QT_WINDOWS="$(./dev qt-windows)"
# Tests and the program run under Wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# A Qt for Windows (./dev qt-windows prints where its build is) for the
# windows: -DORVALE_QT_WINDOWS=PREFIX with -DORVALE_GUI=ON.
set(ORVALE_QT_WINDOWS "" CACHE PATH "The prefix of a Qt 6 for MinGW-w64")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVALE_QT_WINDOWS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ORVALE_QT_WINDOWS})
if(ORVALE_QT_WINDOWS)
  # Its tools are this machine's own Qt's.
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(ORVALE_WINE NAMES wine64 wine)
if(ORVALE_WINE)
  # A Wine prefix of the build tree's own, quiet: test discovery and ctest
  # never touch the user's ~/.wine.
  set(ORVALE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix tests run in")
  set(wine_env WINEPREFIX=${ORVALE_WINEPREFIX} WINEDEBUG=-all)
  if(ORVALE_QT_WINDOWS)
    # The toolkit's libraries, and the compiler's run time that they need
    # beside them.
    list(APPEND wine_env WINEPATH=${ORVALE_QT_WINDOWS}/bin)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${wine_env} ${ORVALE_WINE})
endif()
