# tools/contentgen runs at build time on the machine that builds. A native
# build makes it as one of its targets; a cross build makes it with the build
# machine's compiler (cmake/HostTool.cmake). Sets INVITE_CONTENTGEN (the
# program) and INVITE_CONTENTGEN_TARGET (the target that makes it).
if(CMAKE_CROSSCOMPILING)
  invite_host_tool(contentgen "${PROJECT_SOURCE_DIR}/tools/contentgen")
  set(INVITE_CONTENTGEN "${contentgen_program}")
  set(INVITE_CONTENTGEN_TARGET ${contentgen_target})
else()
  add_subdirectory(tools/contentgen)
  set(INVITE_CONTENTGEN "$<TARGET_FILE:contentgen>")
  set(INVITE_CONTENTGEN_TARGET contentgen)
endif()
