cmake_minimum_required(VERSION 3.24)
# Keeps the platform layer's boundaries (run with -DROOT=<source tree>):
#  1. the reader's own subsystems include no platform library header (SDL,
#     FreeType, fontconfig, libopenmpt, libcdio, libsndfile, speech-dispatcher,
#     espeak-ng, X11, Windows): those are reached only through src/platform/;
#  2. a platform-local header, one of src/platform/ holding a line that
#     starts "// PLATFORM-LOCAL:", is included only in src/platform/, tests/
#     and bench/;
#  3. a memory backend's controls, src/platform/*_memory.h, are included
#     only in src/platform/, tests/, fuzz/, bench/ and tools/headless/;
#  4. the folders of src/ are floors, from the top: shell, document, sound,
#     fonts, resources, base, platform; a file includes headers of its own
#     floor and the floors below it, never of one above.
# Both kinds are found by their mark and their name, so a header added
# later follows the rule without a change here.
if(NOT ROOT AND SRC)
  get_filename_component(ROOT ${SRC} DIRECTORY)
endif()

set(bad "")

file(GLOB_RECURSE reader_files ${ROOT}/src/shell/* ${ROOT}/src/document/* ${ROOT}/src/fonts/*
     ${ROOT}/src/resources/* ${ROOT}/src/sound/*)
foreach(f ${reader_files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|SDL2/|ft2build|freetype/|fontconfig/|libopenmpt/|cdio/|sndfile|libspeechd|speech-dispatcher/|espeak-ng/|X11/|windows\\.h)")
  if(lines)
    file(RELATIVE_PATH rel ${ROOT} ${f})
    list(APPEND bad "${rel}: a platform library header: ${lines}")
  endif()
endforeach()

file(GLOB platform_headers ${ROOT}/src/platform/*.h)
set(local_names "")
set(memory_names "")
foreach(h ${platform_headers})
  get_filename_component(name ${h} NAME)
  file(STRINGS ${h} mark REGEX "^// PLATFORM-LOCAL:")
  if(mark)
    list(APPEND local_names ${name})
  endif()
  if(name MATCHES "_memory\\.h$")
    list(APPEND memory_names ${name})
  endif()
endforeach()

# The folder of f relative to ROOT, with a trailing '/'.
function(folder_of f out)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  get_filename_component(dir ${rel} DIRECTORY)
  set(${out} "${dir}/" PARENT_SCOPE)
endfunction()

# True when folder lies in one of the allowed folders.
function(allowed folder out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(a ${ARGN})
    string(FIND "${folder}" "${a}" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE all_files ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/*.h
     ${ROOT}/tools/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp
     ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)
foreach(f ${all_files})
  folder_of(${f} folder)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]platform/[^>\"]+[>\"]")
  foreach(line ${includes})
    string(REGEX REPLACE ".*platform/([^>\"]+).*" "\\1" name "${line}")
    if(name IN_LIST local_names)
      allowed(${folder} ok src/platform/ tests/ bench/)
      if(NOT ok)
        list(APPEND bad "${rel}: the platform-local header platform/${name}")
      endif()
    endif()
    if(name IN_LIST memory_names)
      allowed(${folder} ok src/platform/ tests/ fuzz/ bench/ tools/headless/)
      if(NOT ok)
        list(APPEND bad "${rel}: the memory backend's controls platform/${name}")
      endif()
    endif()
  endforeach()
endforeach()

set(floors platform base resources fonts sound document shell)  # ground first
foreach(f ${all_files})
  file(RELATIVE_PATH rel ${ROOT} ${f})
  if(NOT rel MATCHES "^src/([a-z]+)/")
    continue()
  endif()
  list(FIND floors "${CMAKE_MATCH_1}" own)
  if(own EQUAL -1)
    continue()
  endif()
  file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE ".*\"([a-z]+)/.*" "\\1" folder "${line}")
    list(FIND floors "${folder}" theirs)
    if(theirs GREATER own)
      list(APPEND bad "${rel}: ${folder}/ is a floor above ${CMAKE_MATCH_1}/: ${line}")
    endif()
  endforeach()
endforeach()

if(bad)
  list(SORT bad)
  list(LENGTH bad count)
  string(REPLACE ";" "\n" bad "${bad}")
  message(NOTICE "${bad}")  # unwrapped: one line a file
  message(FATAL_ERROR "${count} headers included across the platform layer's boundary (above)")
endif()
message(STATUS "no platform header crosses the platform layer's boundary, and no include runs up a floor")
