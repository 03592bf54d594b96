# Each library exports its own folder's public headers and nothing else. They are linked into a
# folder of the build tree that belongs to the library alone, under the path the includes name
# ("platform/data/recordset.h"), and that folder is the library's only public include path: a
# source that includes a header of a library it does not link fails to build. Private headers
# (*_p.h) are not linked there; the library's own sources include them by file name, from beside
# them.
function(export_public_headers target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    if(NOT header MATCHES "_p\\.h$")
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${stage}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${stage})
endfunction()
