# invite_check_song(<target> <song.mod>)
# Makes <target> depend on a check, run on the build machine, that the song
# loads and fills the demo's timeline: a song the replayer refuses, or one
# whose length differs from the timeline's by more than a second, fails the
# build with one line from songcheck (tools/songcheck). A cross build makes
# its own songcheck with the build machine's compiler.
add_library(invite_songcheck STATIC tools/songcheck/song_check.cpp)
target_link_libraries(invite_songcheck PUBLIC invite_music_engine)
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  find_program(INVITE_HOST_CXX NAMES g++ c++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(songcheck_binary "${PROJECT_BINARY_DIR}/songcheck-host/songcheck")
  ExternalProject_Add(songcheck_host
    SOURCE_DIR "${PROJECT_SOURCE_DIR}/tools/songcheck/host"
    BINARY_DIR "${PROJECT_BINARY_DIR}/songcheck-host"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${INVITE_HOST_CXX} -DCMAKE_TOOLCHAIN_FILE=
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS "${songcheck_binary}")
  set(songcheck_depends songcheck_host "${songcheck_binary}")
else()
  add_executable(songcheck tools/songcheck/main.cpp)
  target_link_libraries(songcheck PRIVATE invite_songcheck)
  set(songcheck_binary $<TARGET_FILE:songcheck>)
  set(songcheck_depends songcheck)
endif()

function(invite_check_song target song)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/song-checked.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${songcheck_binary} "${song}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${song}" ${songcheck_depends}
    COMMENT "Checking ${song}"
    VERBATIM)
  add_custom_target(${target}_song_check DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_song_check)
endfunction()
