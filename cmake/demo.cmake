# The demo issue that ships with the reader: build/demo/ holds tavrik.rs and
# the three tunes, ready for the reader to run in. The archive is packed from
# a copy of demo/ (the documents, laid out as in the archive) to which the
# tools add the art (tavrik-art: Cairo drawings reduced to 15-bit colour),
# the bitmap font (tavrik-psf2fnt: Debian's VGA console font in code page
# 437 order) and nothing else; the tunes come from tavrik-modwriter.
set(DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
set(DEMO_TREE ${CMAKE_BINARY_DIR}/demo-tree)
file(GLOB_RECURSE DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/*)
# console-setup-linux: the VGA face, and its Greek set for the code page's
# control pictures and shades that the first one lacks.
set(DEMO_CONSOLE_FONTS /usr/share/consolefonts/Uni2-VGA16.psf.gz
                       /usr/share/consolefonts/FullGreek-VGA16.psf.gz)

add_custom_command(OUTPUT ${DEMO_DIR}/tavrik.rs
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DEMO_TREE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/demo ${DEMO_TREE}
  COMMAND tavrik-art ${DEMO_TREE}
  COMMAND tavrik-psf2fnt ${DEMO_TREE}/DATA/font1.fnt ${DEMO_CONSOLE_FONTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND tavrik-pack create ${DEMO_DIR}/tavrik.rs ${DEMO_TREE}
  DEPENDS ${DEMO_SOURCES} ${DEMO_CONSOLE_FONTS} tavrik-art tavrik-psf2fnt tavrik-pack
  COMMENT "Packing the demo issue into ${DEMO_DIR}/tavrik.rs"
  VERBATIM)

set(DEMO_OUTPUTS ${DEMO_DIR}/tavrik.rs)
foreach(tune "0;nv-qh.it" "1;nameless.xm" "2;tidewatr.xm")
  list(GET tune 0 style)
  list(GET tune 1 file)
  add_custom_command(OUTPUT ${DEMO_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
    COMMAND tavrik-modwriter --style ${style} ${DEMO_DIR}/${file}
    DEPENDS tavrik-modwriter
    COMMENT "Writing the tune ${file}"
    VERBATIM)
  list(APPEND DEMO_OUTPUTS ${DEMO_DIR}/${file})
endforeach()

add_custom_target(demo ALL DEPENDS ${DEMO_OUTPUTS})
