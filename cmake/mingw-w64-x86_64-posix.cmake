# Cross build for 64-bit Windows with Debian's mingw-w64, posix thread model (the win32 model has no
# std::thread). The C++ runtime, libgcc and winpthread are linked statically, so the program and
# "tagpick.dll" import nothing but Windows' own DLLs. Programs built here run under Wine, which also
# serves gtest_discover_tests and CTest.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64-posix.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOBANTO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOBANTO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOBANTO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KOBANTO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KOBANTO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Wine, through a runner that starts a program once more where Wine ended it before it ran.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run.sh)
