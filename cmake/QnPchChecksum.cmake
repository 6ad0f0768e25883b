# cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<cmake_pch.hxx.cxx> -DOUTPUT=<pch>.sum -P QnPchChecksum.cmake
#
# Writes the checksum ccache hashes in place of a precompiled header
# (ccache's pch_external_checksum). The header file itself records the paths
# of the build folder and the tree, so it differs between two clones of the
# same commit and every object using it would miss the cache; what it
# compiles from does not: the header preprocessed by the very command that
# precompiles it, less line markers. Each object's own compile line is
# hashed by ccache as usual.
file(READ ${COMMANDS} entries)
string(JSON count LENGTH "${entries}")
math(EXPR last "${count} - 1")
set(command "")
foreach(index RANGE ${last})
  string(JSON file GET "${entries}" ${index} file)
  if(file STREQUAL SOURCE)
    string(JSON command GET "${entries}" ${index} command)
    string(JSON directory GET "${entries}" ${index} directory)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "no compile command for ${SOURCE} in ${COMMANDS}")
endif()

# Keep the compiler and its options, drop what makes it write the header
# file, and preprocess instead.
separate_arguments(words UNIX_COMMAND "${command}")
set(args)
set(skip 0)
list(LENGTH words n)
math(EXPR n_last "${n} - 1")
foreach(i RANGE ${n_last})
  list(GET words ${i} word)
  if(skip)
    set(skip 0)
    continue()
  endif()
  if(word STREQUAL "-o" OR word STREQUAL "-MF" OR word STREQUAL "-MT" OR word STREQUAL "-c")
    set(skip 1)
    continue()
  endif()
  if(word STREQUAL "-MD" OR word STREQUAL "-emit-pch")
    continue()
  endif()
  # "-Xclang -emit-pch": the -Xclang before a dropped word goes too.
  if(word STREQUAL "-Xclang" AND i LESS n_last)
    math(EXPR next "${i} + 1")
    list(GET words ${next} following)
    if(following STREQUAL "-emit-pch")
      set(skip 1)
      continue()
    endif()
  endif()
  list(APPEND args "${word}")
endforeach()
execute_process(COMMAND ${args} -E -P ${SOURCE} WORKING_DIRECTORY ${directory}
                OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "preprocessing ${SOURCE} failed: ${errors}")
endif()
string(SHA256 sum "${text}")
file(WRITE ${OUTPUT}.new "${sum}\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
