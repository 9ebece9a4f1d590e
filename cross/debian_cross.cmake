# What every cross build with Debian's cross compilers (g++-<triple>) has in common; the file of
# each architecture sets SUITE_CROSS_TRIPLE, CMAKE_SYSTEM_PROCESSOR and SUITE_DEBIAN_ARCH (the
# Debian architecture, for which the package test builds the package) and includes this one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${SUITE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SUITE_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${SUITE_CROSS_TRIPLE})

# Libraries and headers of the target only; programs (python3, the build's tools) of this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SUITE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
