# Convention-based targets: a folder's sources are globbed, so new files need no
# edit of the build.

# rpg_add_library(<name> <dir>...): a static library of every *.cpp under the dirs.
function(rpg_add_library name)
  set(srcs)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # A subsystem folder that has no sources yet still gives a linkable target.
    set(stub ${PROJECT_BINARY_DIR}/stub/${name}.cpp)
    file(WRITE ${stub} "namespace { [[maybe_unused]] int placeholder; }\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC
    RPG_SOURCE_DIR="${PROJECT_SOURCE_DIR}" RPG_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# rpg_add_program(<name> <dir>): an executable of every *.cpp under dir.
function(rpg_add_program name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# rpg_add_tests(): tests/<area>/*.cpp becomes the test program test-<area>;
# tests/fixtures/*.cpp is a library shared by all of them.
function(rpg_add_tests)
  file(GLOB fixture_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/*.cpp)
  if(fixture_srcs)
    add_library(testfixtures STATIC ${fixture_srcs})
    target_link_libraries(testfixtures PUBLIC rpg GTest::gtest GTest::gmock)
  endif()
  file(GLOB areas LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*)
  foreach(area_dir IN LISTS areas)
    get_filename_component(area ${area_dir} NAME)
    if(NOT IS_DIRECTORY ${area_dir} OR area STREQUAL "fixtures")
      continue()
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${area_dir}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    add_executable(test-${area} ${srcs})
    target_link_libraries(test-${area} PRIVATE rpg GTest::gtest_main GTest::gmock)
    if(fixture_srcs)
      target_link_libraries(test-${area} PRIVATE testfixtures)
    endif()
    # Tests run the built programs and read the packed sample content.
    foreach(needed rpg-host rpg-pack sample-package)
      if(TARGET ${needed})
        add_dependencies(test-${area} ${needed})
      endif()
    endforeach()
    gtest_discover_tests(test-${area}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 120 LABELS ${area})
  endforeach()
endfunction()

# rpg_add_benchmarks(): bench/<name>.cpp becomes bench-<name>; built, not run by the tests.
# Target `benchmarks` builds them all.
function(rpg_add_benchmarks)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  add_custom_target(benchmarks)
  foreach(src IN LISTS srcs)
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench-${name} ${src})
    target_link_libraries(bench-${name} PRIVATE rpg benchmark::benchmark_main)
    add_dependencies(benchmarks bench-${name})
  endforeach()
endfunction()

# rpg_add_fuzzers(): fuzz/<name>.cpp, which defines only LLVMFuzzerTestOneInput, becomes
# fuzz-<name>; fuzz/support/ holds what the targets share. With RPG_FUZZ the targets are
# libFuzzer programs (target `fuzzers` builds them all); otherwise each links a driver that
# runs every input of its folders once, and the test fuzz-corpus-<name> runs it over
# fuzz/corpus/<name>/.
function(rpg_add_fuzzers)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  if(NOT srcs)
    return()
  endif()
  file(GLOB support_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/support/*.cpp)
  list(FILTER support_srcs EXCLUDE REGEX "/CorpusMain\\.cpp$")
  add_library(fuzzsupport STATIC ${support_srcs})
  target_link_libraries(fuzzsupport PUBLIC rpg rpghost)
  if(NOT RPG_FUZZ)
    add_library(fuzzcorpusmain STATIC ${PROJECT_SOURCE_DIR}/fuzz/support/CorpusMain.cpp)
  endif()
  add_custom_target(fuzzers)
  foreach(src IN LISTS srcs)
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz-${name} ${src})
    target_link_libraries(fuzz-${name} PRIVATE fuzzsupport)
    add_dependencies(fuzzers fuzz-${name})
    if(RPG_FUZZ)
      target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
    else()
      target_link_libraries(fuzz-${name} PRIVATE fuzzcorpusmain)
      add_test(NAME fuzz-corpus-${name} COMMAND fuzz-${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
      set_tests_properties(fuzz-corpus-${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
    endif()
  endforeach()
endfunction()
