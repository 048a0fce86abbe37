# invite_check_song(<target> <song.mod>)
# Makes <target> depend on a check, run on the build machine, that the song
# loads and fills the demo's timeline: a song the replayer refuses, or one
# whose length differs from the timeline's by more than a second, fails the
# build with one line from songcheck (tools/songcheck). A cross build makes
# its own songcheck with the build machine's compiler.
add_library(invite_songcheck STATIC tools/songcheck/song_check.cpp)
target_link_libraries(invite_songcheck PUBLIC invite_music_engine)
if(CMAKE_CROSSCOMPILING)
  invite_host_tool(songcheck "${PROJECT_SOURCE_DIR}/tools/songcheck/host")
  set(songcheck_binary "${songcheck_program}")
  set(songcheck_depends ${songcheck_target} "${songcheck_program}")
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
