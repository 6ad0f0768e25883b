# Source lists are globbed per folder so that a subsystem is added by
# creating its folder; CONFIGURE_DEPENDS re-globs on every build.

# qn_sources(<var> <dir>...): every .cpp below the given folders.
function(qn_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
