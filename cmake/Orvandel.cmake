# Shared helpers for the project's libraries, tests, fuzz targets and benchmarks.

# orv_layer_target(<folder> <out>): the library target of a layer folder; a
# nested layer folder ("a/b") names its library with "_" ("a_b").
function(orv_layer_target folder out)
  string(REPLACE "/" "_" target "${folder}")
  set(${out} "${target}" PARENT_SCOPE)
endfunction()

# orv_optimise_in_debug(files...): the files (of the calling folder) are
# compiled with -O2 in the debug build too, under the sanitizers still: the
# pixel loops and readers that every test's world start or program run goes
# through, where an unoptimised build costs the tests most of their time.
function(orv_optimise_in_debug)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>")
endfunction()

# orv_optimise_library_in_debug(target): the library's own files are
# compiled with -O1 in the debug build, under the sanitizers and with the
# asserts still on (the checks are the same; AddressSanitizer's own advice
# for a usable speed). The game's code runs in every test and every
# end-to-end run, where -O0 costs several times the processor; the test
# files themselves, compiled once and run once, stay at -O0, where they
# compile fastest. Files named by orv_optimise_in_debug keep their -O2.
function(orv_optimise_library_in_debug target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Debug>:-O1>")
endfunction()

# orv_link_folders(target scope lib...): links the folder libraries whole, so
# that the registrations an upper folder makes in its files (broadcast
# receivers, saved-game blocks, hooks) are in every program that links it,
# whether or not the program names anything of those files.
function(orv_link_folders target scope)
  foreach(lib IN LISTS ARGN)
    if(lib IN_LIST ORV_LAYERS)
      orv_layer_target(${lib} lib)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# orv_folder_library(name [DEPS external...]): the static library of a source
# folder, made of every .cpp file in it. It links the library of the nearest
# folder below it in ORV_LAYERS, and through that one every lower folder;
# DEPS names outside libraries only. A sub-folder that is a layer of its own
# (listed in ORV_LAYERS itself) is left to its own library.
function(orv_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  list(FIND ORV_LAYERS ${name} rank)
  if(rank LESS 0)
    message(FATAL_ERROR "${name} is not a folder of ORV_LAYERS")
  endif()
  set(below)
  while(rank GREATER 0 AND NOT below)
    math(EXPR rank "${rank} - 1")
    list(GET ORV_LAYERS ${rank} candidate)
    orv_layer_target(${candidate} candidate_target)
    if(TARGET ${candidate_target})
      set(below ${candidate})
    endif()
  endwhile()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(layer IN LISTS ORV_LAYERS)
    if(layer MATCHES "^${name}/")
      list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${layer}/")
    endif()
  endforeach()
  orv_layer_target(${name} name)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    orv_optimise_library_in_debug(${name})
    set(scope PUBLIC)
  else()
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    set(scope INTERFACE)
  endif()
  orv_link_folders(${name} ${scope} ${below} ${ARG_DEPS})
endfunction()
