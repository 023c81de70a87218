# Writes OUT, a C++ source that holds the web edition's module player (the
# files of the npm package chiptune3 that scripts/install-deps.sh put in
# PLAYER_DIR, and the licence texts) as string literals, so that tavrik-web
# writes every file of a site by itself. Run with cmake -P.
set(files chiptune3.js chiptune3.worklet.js libopenmpt.worklet.js LICENSE)
set(body "// Written by cmake/embed_player.cmake from the npm package chiptune3; do not edit.\n")
string(APPEND body "#include \"web/web_player.h\"\n\nconst WebPlayerFile kWebPlayerFiles[] = {\n")
foreach(f ${files})
  if(NOT EXISTS ${PLAYER_DIR}/${f})
    message(FATAL_ERROR "${PLAYER_DIR}/${f} is missing: run scripts/install-deps.sh "
                        "(it installs the web edition's module player from the npm registry)")
  endif()
  file(READ ${PLAYER_DIR}/${f} content)
  string(FIND "${content}" ")tavrik_embed\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} holds the literal's own end")
  endif()
  string(LENGTH "${content}" length)
  # GCC takes long literals; the pieces keep each one of a sensible size.
  string(APPEND body "    {\"${f}\", ")
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${content}" ${at} 60000 piece)
    string(APPEND body "R\"tavrik_embed(${piece})tavrik_embed\"\n")
    math(EXPR at "${at} + 60000")
  endwhile()
  if(length EQUAL 0)
    string(APPEND body "\"\"")
  endif()
  string(APPEND body ", ${length}},\n")
endforeach()
string(APPEND body "};\nconst int kWebPlayerFileCount = sizeof kWebPlayerFiles / sizeof kWebPlayerFiles[0];\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
