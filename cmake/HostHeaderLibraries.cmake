# The browser build compiles against Emscripten's own C and C++ libraries,
# so the host's /usr/include must never be on its include path (its C
# library's headers would be taken for Emscripten's). The header-only
# libraries Tubrix uses are the host's Debian packages all the same: each
# is seen through a folder that holds only its own headers, and
# find_package finds it through a small config written here, with the
# target names of its own config.
function(tubrix_host_header_library package target folder)
  find_path(found_${package} ${folder} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT found_${package})
    message(FATAL_ERROR "${package}: /usr/include/${folder} not found; install its Debian package (scripts/deps.sh)")
  endif()
  set(include ${CMAKE_BINARY_DIR}/host-headers/${package})
  file(MAKE_DIRECTORY ${include})
  file(CREATE_LINK ${found_${package}}/${folder} ${include}/${folder} SYMBOLIC)
  set(config ${CMAKE_BINARY_DIR}/host-packages/${package})
  file(WRITE ${config}/${package}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${include}\"\n"
    "                        INTERFACE_COMPILE_DEFINITIONS \"${ARGN}\")\n"
    "endif()\n")
  file(WRITE ${config}/${package}ConfigVersion.cmake
    "set(PACKAGE_VERSION \"host\")\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${config} CACHE PATH "The host's ${package}, seen from the browser build" FORCE)
endfunction()

tubrix_host_header_library(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
tubrix_host_header_library(fmt fmt::fmt-header-only fmt FMT_HEADER_ONLY=1)
tubrix_host_header_library(FastFloat FastFloat::fast_float fast_float)
