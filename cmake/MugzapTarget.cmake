# Every target of ours builds with the same strict warnings; development and CI make
# them errors (scripts/build.sh), while a plain configure, as packagers run it, does not.
option(MUGZAP_WERROR "Treat compiler warnings as errors" OFF)

function(mugzap_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<BOOL:${MUGZAP_WERROR}>:-Werror>)
endfunction()

# mugzap_library(name SOURCES ... [DEPENDS ...] [PKG ...])
function(mugzap_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PKG" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  mugzap_warnings(${name})
  # Headers are included by their path from the top of the tree; whoever links a library gets that root.
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  foreach(pkg IN LISTS ARG_PKG)
    target_link_libraries(${name} PRIVATE PkgConfig::${pkg})
  endforeach()
endfunction()
