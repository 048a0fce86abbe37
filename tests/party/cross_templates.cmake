# Fills the templates that only the cross builds use (the web page; the exe's
# resource script, manifest and README) from a content folder, as those builds
# do: cmake -DINVITE_CONTENT_DIR=DIR -DSOURCE_DIR=SRC -DOUT=OUT -P cross_templates.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/Content.cmake)
foreach(template app/web/index.html app/windows/tiral25-invite.rc.in
                 app/windows/tiral25-invite.manifest.in app/windows/README.txt.in)
  get_filename_component(name ${template} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  configure_file(${SOURCE_DIR}/${template} ${OUT}/${name} @ONLY)
endforeach()
