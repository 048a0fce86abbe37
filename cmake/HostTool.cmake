# The generators and checks that run at build time (contentgen, songcheck)
# run on the machine that builds. A cross build (Windows, WebAssembly, arm64)
# makes each of them with the build machine's own C++ compiler, as a project
# of its own in build/host-NAME/.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  find_program(INVITE_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH
               DOC "The build machine's C++ compiler, for the build-time generators and checks")
endif()

# invite_host_tool(NAME SOURCE_DIR): in a cross build, makes the program NAME
# from the project in SOURCE_DIR; sets NAME_program (its path) and
# NAME_target (the target that makes it) in the caller's scope.
function(invite_host_tool name source_dir)
  set(dir "${PROJECT_BINARY_DIR}/host-${name}")
  ExternalProject_Add(host_${name}
    SOURCE_DIR "${source_dir}"
    BINARY_DIR "${dir}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_COMPILER=${INVITE_HOST_CXX}" -DCMAKE_TOOLCHAIN_FILE=
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE  # its sources are the invite's: let its own build see their changes
    BUILD_BYPRODUCTS "${dir}/${name}")
  set(${name}_program "${dir}/${name}" PARENT_SCOPE)
  set(${name}_target host_${name} PARENT_SCOPE)
endfunction()
