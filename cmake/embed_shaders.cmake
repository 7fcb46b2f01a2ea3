# cmake -DOUTPUT=header.h -DSHADERS="a.vert|b.frag|..." -P embed_shaders.cmake
#
# Writes the shader files into one header of string constants, so the program carries its
# shaders and reads no file for them at run time. A file is named after what it draws; its
# constant is the name in PascalCase with Vertex (.vert) or Fragment (.frag) after it:
# ui_coverage.frag becomes engine::backend::shaders::kUiCoverageFragment.
if(NOT OUTPUT OR NOT SHADERS)
  message(FATAL_ERROR "embed_shaders.cmake needs OUTPUT and SHADERS")
endif()
string(REPLACE "|" ";" shaders "${SHADERS}")

set(text "// Written by cmake/embed_shaders.cmake from engine/backend/shaders/; edit the shader files.\n")
string(APPEND text "#pragma once\n\nnamespace engine::backend::shaders {\n")
foreach(path IN LISTS shaders)
  get_filename_component(stem "${path}" NAME_WE)
  get_filename_component(ext "${path}" LAST_EXT)
  if(ext STREQUAL ".vert")
    set(kind Vertex)
  elseif(ext STREQUAL ".frag")
    set(kind Fragment)
  else()
    message(FATAL_ERROR "${path}: a shader file ends in .vert or .frag")
  endif()
  string(REPLACE "_" ";" words "${stem}")
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(APPEND name "${first}${rest}")
  endforeach()
  file(READ "${path}" source)
  if(source MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${path} contains )glsl\", which would end its string constant early")
  endif()
  string(APPEND text "\ninline constexpr char k${name}${kind}[] = R\"glsl(${source})glsl\";\n")
endforeach()
string(APPEND text "\n}  // namespace engine::backend::shaders\n")
file(WRITE "${OUTPUT}" "${text}")
