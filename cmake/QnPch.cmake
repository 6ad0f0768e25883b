# Precompiled headers (QN_PCH, off by default: a developer's clones share
# the compiler cache only without them). Most files of the tree include
# the same dozen standard headers, and every test file gtest's: parsed once per
# target into a precompiled header instead of once per file, they take a
# third to a half off the sanitized clang build's compile time (docs/ci.md).
# Project headers stay out, so that editing one rebuilds only the files that
# include it. A build with -DQN_PCH=OFF shows a file that forgot an include
# the header hid. A clone in another folder does not reuse the compiler
# cache's objects built with a precompiled header (docs/ci.md).
#
# Targets of one or two files (the simulators, the program's main, the stage
# readers) go without: building the header would cost more than it saves;
# the test executables and the fuzz targets, which are compiled alike,
# share one header each.

# The standard headers the tree includes most (counted over every .cpp and
# .h), and those heavy to parse that enough files use.
set(QN_PCH_STD_HEADERS
    algorithm array atomic cerrno charconv chrono climits cmath condition_variable cstddef cstdint
    cstdio cstdlib cstring deque filesystem fstream functional limits map memory mutex new
    numbers optional random set sstream string string_view thread tuple utility vector)

# qn_precompile_headers(<target> [GTEST] [HEADERS <header>...] [REUSE_FROM <target>])
#   GTEST       adds the test framework's headers (a test executable)
#   HEADERS     further headers included with angle brackets, named without
#               them (QWidget)
#   REUSE_FROM  uses the header another target precompiled, built with the
#               very same flags (clang refuses a header built otherwise)
function(qn_precompile_headers target)
  if(NOT QN_PCH)
    return()
  endif()
  cmake_parse_arguments(arg "GTEST" "REUSE_FROM" "HEADERS" ${ARGN})
  # ccache caches an object built with a precompiled header only when the
  # header records no time stamps (and with the sloppiness the top-level
  # launcher sets).
  target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  if(arg_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
    return()
  endif()
  set(headers ${QN_PCH_STD_HEADERS} ${arg_HEADERS})
  if(arg_GTEST)
    list(APPEND headers gtest/gtest.h gmock/gmock.h)
  endif()
  # C++ files only: a C file of the same target (there are few) compiles
  # as it is.
  set(entries)
  foreach(header IN LISTS headers)
    list(APPEND entries "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${entries})
endfunction()
