# Every outside library, found once as imported targets. All come from Debian packages
# installed by scripts/setup; nothing is downloaded at build time. Libraries that only one
# module uses are found by that module (wg_find below, called by wg_library).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3 REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
# Pictures: libpng is loaded anyway (FreeType uses it); libjpeg for JPEG.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

pkg_check_modules(WG_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(WG_GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(WG_EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(WG_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(WG_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# wg_headers_of(<target> <name>): a global target <name> with the include directories and compile
# options of <target> but none of its libraries.
function(wg_headers_of target name)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>"
      INTERFACE_COMPILE_OPTIONS "$<TARGET_PROPERTY:${target},INTERFACE_COMPILE_OPTIONS>")
  endif()
endfunction()

# SDL2_mixer is opened at run time (engine/audio/MixerLibrary): its headers, never a link.
wg_headers_of(SDL2_mixer::SDL2_mixer WG_SDL2_MIXER_HEADERS)

# wg_find(<package>): finds a library that one module uses, once, as a global imported target
# (PkgConfig::WG_CURL for "curl", PkgConfig::WG_FFMPEG for "ffmpeg"). Both are opened at run time
# (engine/net/CurlLibrary, engine/video/FfmpegLibrary), so our libraries use WG_CURL_HEADERS and
# WG_FFMPEG_HEADERS: the headers and compile flags, never a link.
function(wg_find package)
  if(package STREQUAL "curl")
    if(NOT TARGET PkgConfig::WG_CURL)
      pkg_check_modules(WG_CURL REQUIRED IMPORTED_TARGET GLOBAL libcurl)
    endif()
    wg_headers_of(PkgConfig::WG_CURL WG_CURL_HEADERS)
  elseif(package STREQUAL "ffmpeg")
    if(NOT TARGET PkgConfig::WG_FFMPEG)
      pkg_check_modules(WG_FFMPEG REQUIRED IMPORTED_TARGET GLOBAL libavformat libavcodec libswscale libavutil)
    endif()
    wg_headers_of(PkgConfig::WG_FFMPEG WG_FFMPEG_HEADERS)
  else()
    message(FATAL_ERROR "wg_find: no lookup for package '${package}'")
  endif()
endfunction()

if(WG_BUILD_JAVA)
  if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
    set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
  endif()
  find_package(Java 17 REQUIRED COMPONENTS Development)
  find_package(JNI REQUIRED)
  include(UseJava)
endif()

if(WG_BUILD_TESTS)
  find_package(GTest REQUIRED CONFIG)
  include(GoogleTest)
endif()
if(WG_BUILD_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
