# What both mingw-w64 toolchain files share; KERBOLIN_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${KERBOLIN_MINGW_TRIPLET})

# The -posix compilers: their C++ runtime has std::thread and friends (through winpthreads),
# which GoogleTest expects.
set(CMAKE_C_COMPILER ${KERBOLIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KERBOLIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KERBOLIN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KERBOLIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, so that the program needs nothing beside the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run on this machine through Wine: CTest starts tests with it.
find_program(KERBOLIN_WINE wine)
if(KERBOLIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KERBOLIN_WINE})
endif()
