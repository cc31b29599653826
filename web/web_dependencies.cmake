# Libraries of the browser build. SDL2, Bullet, FreeType and SQLite come from
# the cache that web/build_libs.sh fills (STILLSTEP_WEB_LIBS, its prefix);
# nlohmann-json, glm and stb are header-only and used from the host's Debian
# packages through links, so that no other host header is on the path.
set(STILLSTEP_WEB_LIBS "" CACHE PATH "prefix of the emcc-built libraries (web/build_libs.sh)")
if(NOT STILLSTEP_WEB_LIBS OR NOT EXISTS "${STILLSTEP_WEB_LIBS}/lib/libsqlite3.a")
  message(FATAL_ERROR "set STILLSTEP_WEB_LIBS to the prefix built by web/build_libs.sh (./do web does both)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${STILLSTEP_WEB_LIBS}")
list(APPEND CMAKE_PREFIX_PATH "${STILLSTEP_WEB_LIBS}")

# Ours, not the stand-in in emscripten's sysroot (which asks for its download port).
set(SDL2_DIR "${STILLSTEP_WEB_LIBS}/lib/cmake/SDL2" CACHE PATH "SDL2's CMake files (emcc-built)" FORCE)
find_package(SDL2 REQUIRED CONFIG PATHS "${STILLSTEP_WEB_LIBS}/lib/cmake/SDL2" NO_DEFAULT_PATH)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
find_package(Bullet REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Freetype REQUIRED)

set(host_headers "${CMAKE_BINARY_DIR}/host_headers")
foreach(lib nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: ./do setup installs it")
  endif()
  file(MAKE_DIRECTORY "${host_headers}")
  file(CREATE_LINK "/usr/include/${lib}" "${host_headers}/${lib}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_headers}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${host_headers}")
# Debian's libstb is a host library: the one implementation file is ours.
add_library(web_stb STATIC "${CMAKE_CURRENT_SOURCE_DIR}/web/stb_image_write.c")
target_include_directories(web_stb SYSTEM PUBLIC "${host_headers}")

add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(STILLSTEP_PLATFORM_LIBRARIES web_stb)
