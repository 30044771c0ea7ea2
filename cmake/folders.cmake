# Include paths: a library of ours offers its own folder to itself and to the
# targets that link it, and nothing else of the repository.  A file reaches
# only the folders of the libraries its target links, so an include that goes
# up a layer (an effect including intro/...) does not compile.
#
# The folder is offered through <build>/folders/<name>/<folder>, a link to the
# source folder, so every include keeps its folder name ("backdrop/cube.h").
function(invitro_folder_root folder out)
  string(MAKE_C_IDENTIFIER "${folder}" name)
  set(root ${PROJECT_BINARY_DIR}/folders/${name})
  if(NOT EXISTS ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(invitro_offer_folder target folder)
  invitro_folder_root(${folder} root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
