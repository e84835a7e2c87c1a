# The libraries of a Windows build, made from what Debian carries for Linux: GoogleTest from its
# sources, CLI11 and nlohmann json (header-only) from include folders that hold only them, so no
# Linux header reaches the cross-compiler.
if(QTV_GUI)
  message(FATAL_ERROR "The Windows build has no Qt: configure it with -DQTV_GUI=OFF")
endif()
if(QTV_BENCH)
  message(FATAL_ERROR "The Windows build has no benchmarks: configure it with -DQTV_BENCH=OFF")
endif()

set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Its sources define the GTest:: names the Linux package exports.

set(qtv_header_root ${CMAKE_BINARY_DIR}/third_party/include)
foreach(folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup.sh")
  endif()
  file(MAKE_DIRECTORY ${qtv_header_root})
  file(CREATE_LINK /usr/include/${folder} ${qtv_header_root}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${qtv_header_root})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${qtv_header_root})

# Wine keeps its prefix in the build folder and says nothing of its own.
set(QTV_WINE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
