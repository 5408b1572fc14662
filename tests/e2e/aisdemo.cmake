# The end-to-end tests start the real program: they get its path and build it first.
file(GLOB e2e_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/*_test.cpp)
foreach(src ${e2e_tests})
  get_filename_component(name ${src} NAME_WE)
  target_compile_definitions(e2e_${name} PRIVATE AISDEMO_PATH="$<TARGET_FILE:aisdemo>")
  add_dependencies(e2e_${name} aisdemo)
endforeach()
