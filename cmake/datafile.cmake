# Games and test fixtures built from a manifest (a file, or a folder of
# manifest files) by the data-file builder
# (tools/datafile). Outputs are regenerated whenever the manifest or the
# builder changes.
#
#   shmup_add_game(<target> MANIFEST <manifest>... SOURCES <source>... [LIBRARIES <library>...]
#                  [NAMES_HEADER <name>] [IMAGES <folder> IMAGE_DEPENDS <file>...])
#       The game executable: the runner's entry and library, the compiled
#       sources and the generated code table, with the data file embedded.
#
#   shmup_target_link_datafile(<target> MANIFEST <manifest>... [NO_EMBED] [NAMES_HEADER <name>]
#                              [IMAGES <folder> IMAGE_DEPENDS <file>...] [BASE <manifest>...])
#       Adds the generated code table to an existing executable or object
#       library (a test program, for one), with the data file embedded
#       unless NO_EMBED. With BASE, the manifest is built on that game
#       (tools/datafile/manifest_base.h): the game's numbers hold, and the
#       names header includes the game's "game_names.h" and adds the rest.
#
# IMAGES is the folder where the manifest's images are drawn at build time
# (the files of IMAGE_DEPENDS say when they change); without it they lie
# beside the manifest.
#
# Both generate the manifest's names header (resource indices, variable
# slots, builtin records, compiled bodies) in an include directory of the
# target: #include "game_names.h", or the name given as NAMES_HEADER.
#
#   shmup_add_fixture_datafile(<name> MANIFEST <manifest>...)
#       Only the data file, as the target <name> built with everything.
#
# Each sets <target>_DATAFILE (or <name>_DATAFILE) in the caller's scope and
# the target property SHMUP_DATAFILE to the data file's path.
include_guard(GLOBAL)

# MANIFEST is one or more files and folders (every *.json below a folder),
# merged into one manifest. Sets <out> to the absolute paths and
# <out>_FILES to every file they stand for.
function(_shmup_manifest_files out)
  set(paths)
  set(files)
  foreach(m ${ARGN})
    get_filename_component(m ${m} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND paths ${m})
    if(IS_DIRECTORY ${m})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${m}/*.json)
      list(APPEND files ${found})
    else()
      list(APPEND files ${m})
      get_filename_component(m ${m} DIRECTORY)
    endif()
    # Shader sources the manifest names lie in its shaders folder.
    file(GLOB shaders CONFIGURE_DEPENDS ${m}/shaders/*.glsl)
    list(APPEND files ${shaders})
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} ${paths} PARENT_SCOPE)
  set(${out}_FILES ${files} PARENT_SCOPE)
endfunction()

function(shmup_target_link_datafile target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "NO_EMBED" "NAMES_HEADER;IMAGES" "MANIFEST;IMAGE_DEPENDS;BASE")
  if(NOT ARG_MANIFEST)
    message(FATAL_ERROR "shmup_target_link_datafile(${target}): MANIFEST is required")
  endif()
  if(NOT ARG_NAMES_HEADER)
    set(ARG_NAMES_HEADER game_names.h)
  endif()
  if(IS_ABSOLUTE ${ARG_NAMES_HEADER} OR ARG_NAMES_HEADER MATCHES "(^|/)\\.\\.(/|$)")
    message(FATAL_ERROR "shmup_target_link_datafile(${target}): NAMES_HEADER must be a relative name inside the include directory")
  endif()
  _shmup_manifest_files(manifest ${ARG_MANIFEST})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.datafile)
  set(include_dir ${dir}/include)
  set(names ${include_dir}/${ARG_NAMES_HEADER})
  get_filename_component(names_dir ${names} DIRECTORY)
  file(MAKE_DIRECTORY ${dir} ${names_dir})
  set(data ${dir}/${target}.data)
  set(table ${dir}/codetable.cpp)
  set(outputs ${data} ${table} ${names})
  set(args build ${manifest} --out ${data} --code-table ${table} --names-header ${names})
  if(ARG_IMAGES)
    list(APPEND args --images ${ARG_IMAGES})
  endif()
  set(base_files)
  if(ARG_BASE)
    _shmup_manifest_files(base ${ARG_BASE})
    foreach(b ${base})
      list(APPEND args --base ${b})
    endforeach()
    set(base_files ${base_FILES})
  endif()
  if(NOT ARG_NO_EMBED)
    set(asm ${dir}/embed.s)
    list(APPEND outputs ${asm})
    list(APPEND args --embed ${asm})
  endif()
  # Sound files come from SHMUP_SOUND_FOLDER when the caller sets it (with
  # SHMUP_SOUND_FILES, the generated files to wait for); group files and
  # streamed sounds are written beside the data file.
  if(SHMUP_SOUND_FOLDER)
    list(APPEND args --sounds ${SHMUP_SOUND_FOLDER})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND datafile ${args}
    DEPENDS ${manifest_FILES} ${base_files} ${ARG_IMAGE_DEPENDS} datafile ${SHMUP_SOUND_FILES}
    COMMENT "Building the data file, code table and names header of ${target}"
    VERBATIM)
  # Listed as a source so that it is made before anything that includes it.
  target_sources(${target} PRIVATE ${table} ${names})
  if(NOT ARG_NO_EMBED)
    target_sources(${target} PRIVATE ${asm})
    # .incbin is not seen by dependency scanning: the object follows the file.
    set_source_files_properties(${asm} PROPERTIES LANGUAGE ASM OBJECT_DEPENDS ${data})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${include_dir})
  set_target_properties(${target} PROPERTIES SHMUP_DATAFILE ${data})
  set(${target}_DATAFILE ${data} PARENT_SCOPE)
endfunction()

function(shmup_add_game target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAMES_HEADER;IMAGES" "MANIFEST;SOURCES;LIBRARIES;IMAGE_DEPENDS")
  add_executable(${target} $<TARGET_OBJECTS:platform_entry> ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE runner ${ARG_LIBRARIES})
  set(extra)
  if(ARG_NAMES_HEADER)
    list(APPEND extra NAMES_HEADER ${ARG_NAMES_HEADER})
  endif()
  if(ARG_IMAGES)
    list(APPEND extra IMAGES ${ARG_IMAGES} IMAGE_DEPENDS ${ARG_IMAGE_DEPENDS})
  endif()
  shmup_target_link_datafile(${target} MANIFEST ${ARG_MANIFEST} ${extra})
  set(${target}_DATAFILE ${${target}_DATAFILE} PARENT_SCOPE)
endfunction()

function(shmup_add_fixture_datafile name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "MANIFEST")
  if(NOT ARG_MANIFEST)
    message(FATAL_ERROR "shmup_add_fixture_datafile(${name}): MANIFEST is required")
  endif()
  _shmup_manifest_files(manifest ${ARG_MANIFEST})
  set(data ${CMAKE_CURRENT_BINARY_DIR}/${name}.data)
  add_custom_command(
    OUTPUT ${data}
    COMMAND datafile build ${manifest} --out ${data}
    DEPENDS ${manifest_FILES} datafile
    COMMENT "Building the fixture data file ${name}.data"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${data})
  set_target_properties(${name} PROPERTIES SHMUP_DATAFILE ${data})
  set(${name}_DATAFILE ${data} PARENT_SCOPE)
endfunction()
