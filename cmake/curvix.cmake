# Helpers for the per-folder libraries.
#
# curvix_library(NAME [DEPENDS lib...]) makes the static library curvix_NAME from every .cpp below NAME/.
# A folder without sources yet becomes an interface library, so the layering can be declared up front.
function(curvix_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${name}/*.cpp")
  # A program's entry (NAME_main.cpp) is not part of its library.
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  set(deps "")
  foreach(dep IN LISTS ARG_DEPENDS)
    list(APPEND deps curvix_${dep})
  endforeach()
  if(sources)
    add_library(curvix_${name} STATIC ${sources})
    target_include_directories(curvix_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(curvix_${name} PUBLIC ${deps})
  else()
    add_library(curvix_${name} INTERFACE)
    target_include_directories(curvix_${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(curvix_${name} INTERFACE ${deps})
  endif()
endfunction()

# curvix_layer_checks(NAME...): for each library with sources, an executable that links every object of it
# (whole archive) against only the libraries it may use. A call into a higher layer then fails to link.
function(curvix_layer_checks)
  foreach(name IN LISTS ARGN)
    get_target_property(type curvix_${name} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_executable(layercheck_${name} "${PROJECT_SOURCE_DIR}/tools/layercheck_main.cpp")
      get_target_property(deps curvix_${name} LINK_LIBRARIES)
      if(NOT deps)
        set(deps "")
      endif()
      target_link_libraries(layercheck_${name} PRIVATE
        "$<LINK_LIBRARY:WHOLE_ARCHIVE,curvix_${name}>" ${deps})
    endif()
  endforeach()
endfunction()

# curvix_test_folder(NAME [LIBS lib...]): one GoogleTest executable from every .cpp in tests/NAME/.
function(curvix_test_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    CURVIX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    CURVIX_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
