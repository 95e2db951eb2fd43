# folder_library(NAME [SOURCE…]): the library of the folder being read, every
# source file directly in it, with the further sources named (a subfolder's).
function(folder_library name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${sources} ${ARGN})
endfunction()
