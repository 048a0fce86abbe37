# tools/contentgen runs at build time on the machine that builds. A native
# build makes it as one of its targets; a cross build (Windows, WebAssembly,
# arm64) makes it with the host's C++ compiler (INVITE_HOST_CXX) as a project
# of its own in build/host-contentgen/. Sets INVITE_CONTENTGEN (the program)
# and INVITE_CONTENTGEN_TARGET (the target that makes it).
if(CMAKE_CROSSCOMPILING)
  set(INVITE_HOST_CXX "c++" CACHE STRING "The host's C++ compiler, for the build-time generators")
  include(ExternalProject)
  set(host_dir "${PROJECT_BINARY_DIR}/host-contentgen")
  ExternalProject_Add(host_contentgen
    SOURCE_DIR "${PROJECT_SOURCE_DIR}/tools/contentgen"
    BINARY_DIR "${host_dir}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_COMPILER=${INVITE_HOST_CXX}"
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${host_dir}/contentgen")
  set(INVITE_CONTENTGEN "${host_dir}/contentgen")
  set(INVITE_CONTENTGEN_TARGET host_contentgen)
else()
  add_subdirectory(tools/contentgen)
  set(INVITE_CONTENTGEN "$<TARGET_FILE:contentgen>")
  set(INVITE_CONTENTGEN_TARGET contentgen)
endif()
