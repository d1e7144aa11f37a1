# Each library is built from every source under its folders, so adding a class
# is adding its two files. CONFIGURE_DEPENDS re-globs on each build.
function(add_folder_library name)
  set(sources "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # A library whose folders are still empty builds from one blank source.
  set(blank ${CMAKE_BINARY_DIR}/blank_${name}.cpp)
  if(NOT EXISTS ${blank})
    file(WRITE ${blank} "// intentionally empty\n")
  endif()
  add_library(${name} STATIC ${sources} ${blank})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# One test executable per source folder; suites are discovered by CTest.
function(add_folder_tests name)
  cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300
    PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C")
endfunction()
