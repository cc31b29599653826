# Targets of the browser build (included by the top CMakeLists.txt under emcc):
#   stillstep       the page's program: stillstep.js, .wasm and .data, with
#                   index.html beside it; WebGL2, saves on IndexedDB
#   stillstep_node  the same game headless under node, files through node's
#                   own file system (for the seeded report checks)
set(web_dir "${CMAKE_CURRENT_SOURCE_DIR}/web")
set(font_file "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
if(NOT EXISTS "${font_file}")
  message(FATAL_ERROR "${font_file} is missing: ./do setup installs fonts-dejavu-core")
endif()

# SDL's audio needs two of emscripten's library functions that nothing else
# asks for; the list is in a file, as "$" does not survive make and the shell.
# The page downloads the font: only the Latin letters and punctuation the
# interface can show are kept (a glyph outside them draws as a box).
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(web_font "${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT "${web_font}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
  COMMAND ${PYFTSUBSET} "${font_file}" "--output-file=${web_font}"
          "--unicodes=U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+FFFD"
          --layout-features=kern --desubroutinize
  DEPENDS "${font_file}"
  VERBATIM)
add_custom_target(web_font DEPENDS "${web_font}")
add_dependencies(stillstep web_font)

set(web_common_link
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library_functions.json")

target_link_options(stillstep PRIVATE ${web_common_link}
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_PageStatus']"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/resources@/resources"
  "SHELL:--preload-file ${web_font}@${font_file}")
set_property(TARGET stillstep APPEND PROPERTY LINK_DEPENDS "${web_dir}/pre.js" "${web_font}")
# The page and its script beside the program, copied again whenever they change.
set(page_files)
foreach(name index.html page.js page.css)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${web_dir}/${name}" "${CMAKE_BINARY_DIR}/${name}"
    DEPENDS "${web_dir}/${name}"
    VERBATIM)
  list(APPEND page_files "${CMAKE_BINARY_DIR}/${name}")
endforeach()
add_custom_target(web_page ALL DEPENDS ${page_files})

add_executable(stillstep_node app/main.cpp)
target_link_libraries(stillstep_node PRIVATE game SDL2::SDL2)
target_link_options(stillstep_node PRIVATE ${web_common_link}
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
