# Helpers that give every Whirlgrove target the same language level and warnings.
# Sources are globbed per folder so that adding a file needs no edit here.

function(wg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(WG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# wg_record_layer(NAME DIR DEPS...): notes which folder a target is built from and which of our
# libraries it links, for the include check (tests/layers). Outside libraries are left out.
function(wg_record_layer name dir)
  set(ours "")
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^wg_")
      list(APPEND ours ${dep})
    endif()
  endforeach()
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
  list(JOIN ours " " ours)
  set_property(GLOBAL APPEND PROPERTY WG_LIBRARY_GRAPH "${name} ${rel} ${ours}")
endfunction()

# wg_write_layers(): writes every recorded target, one a line ("name folder dep dep ..."; "-"
# for a folder left out of its parent's library), to <build>/layers/libraries.txt, where the
# include check reads the library graph.
function(wg_write_layers)
  get_property(lines GLOBAL PROPERTY WG_LIBRARY_GRAPH)
  list(JOIN lines "\n" text)
  file(WRITE "${PROJECT_BINARY_DIR}/layers/libraries.txt" "${text}\n")
endfunction()

# wg_library(NAME DIR <dir> [EXCLUDE <subdir> ...] [DEPS ...] [PRIVATE_DEPS ...])
# A static library of every .cpp under DIR (recursively, except under the EXCLUDE subfolders,
# which are libraries of their own). Public include root is src/. Outside libraries that only
# one module uses (WG_CURL_HEADERS, WG_FFMPEG_HEADERS; see wg_find in WgDependencies.cmake)
# are looked up when a library that names them has sources, so a module that is not there yet
# needs none of them installed.
function(wg_library name)
  cmake_parse_arguments(A "" "DIR" "EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  wg_record_layer(${name} "${A_DIR}" ${A_DEPS} ${A_PRIVATE_DEPS})
  foreach(ex IN LISTS A_EXCLUDE)
    # Left out of this library: built by another one, or not at all ("-").
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${A_DIR}/${ex}")
    set_property(GLOBAL APPEND PROPERTY WG_LIBRARY_GRAPH "- ${rel}")
  endforeach()
  if(NOT srcs)
    # A folder whose sources have not been written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  foreach(dep IN LISTS A_DEPS A_PRIVATE_DEPS)
    if(dep MATCHES "^(PkgConfig::)?WG_(CURL|FFMPEG)(_HEADERS)?$")
      string(TOLOWER "${CMAKE_MATCH_2}" package)
      wg_find(${package})
    endif()
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  target_compile_features(${name} PUBLIC cxx_std_20)
  wg_warnings(${name})
endfunction()

# wg_test(NAME DIR <dir> DEPS ... [LABELS ...] [EXCLUDE <subdir> ...])
# One GoogleTest binary of every .cpp under DIR (except under the EXCLUDE subfolders, which
# another binary takes); each test case becomes a ctest test.
function(wg_test name)
  cmake_parse_arguments(A "" "DIR" "DEPS;LABELS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  if(NOT "GTest::gtest_main" IN_LIST A_DEPS)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    WG_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    WG_BINARY_DIR="${PROJECT_BINARY_DIR}")
  wg_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${A_LABELS}" ENVIRONMENT "WG_ASSETS_DIR=${PROJECT_SOURCE_DIR}/assets")
  # The sanitizer run builds only what it runs: the binaries labelled "unit".
  if("unit" IN_LIST A_LABELS)
    if(NOT TARGET wg_unit_tests)
      add_custom_target(wg_unit_tests)
    endif()
    add_dependencies(wg_unit_tests ${name})
  endif()
endfunction()

# wg_bench(NAME DIR <dir> DEPS ...)
function(wg_bench name)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${A_DEPS} wg_bench_common benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE WG_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
  wg_warnings(${name})
endfunction()
