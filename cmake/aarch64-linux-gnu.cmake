# Cross-building for arm64 with Debian's cross toolchain (crossbuild-essential-arm64) and the
# arm64 library packages; the programs it builds run under qemu-aarch64 (qemu-user-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)
# The development files scripts/setup-arm64 unpacks beside the build (VELA_CROSS_DEV).
if(VELA_CROSS_DEV)
  set(ENV{PKG_CONFIG_PATH} "${VELA_CROSS_DEV}/usr/lib/aarch64-linux-gnu/pkgconfig")
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELA_CROSS_DEV})
endif()
