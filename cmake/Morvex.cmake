# Build helpers: a subsystem folder becomes one static library, a test folder one
# GoogleTest executable. Sources are globbed so a new file needs no edit here.

# morvex_sources(out folder): every .cpp under <folder>, its sub-folders included, but for
# a sub-folder with a CMakeLists.txt of its own, which builds its own target.
function(morvex_sources out folder)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB_RECURSE own_lists ${CMAKE_SOURCE_DIR}/${folder}/*/CMakeLists.txt)
  foreach(list IN LISTS own_lists)
    get_filename_component(apart ${list} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${apart}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# morvex_layer(name [FOLDER f] DEPS d...): one layer's static library morvex_<name>, built
# from its own folder (<name>/ unless FOLDER names another) and nothing else. A layer lists
# only the layers below it.
function(morvex_layer name)
  cmake_parse_arguments(L "" "FOLDER" "DEPS" ${ARGN})
  if(NOT L_FOLDER)
    set(L_FOLDER ${name})
  endif()
  morvex_sources(sources ${L_FOLDER})
  set(deps)
  foreach(dep IN LISTS L_DEPS)
    list(APPEND deps morvex_${dep})
  endforeach()
  if(NOT sources)
    # A layer whose folder has no code yet still takes its place in the stack.
    set(placeholder ${CMAKE_BINARY_DIR}/empty_layer_${name}.cpp)
    file(WRITE ${placeholder} "// morvex_${name} has no sources yet\n")
    list(APPEND sources ${placeholder})
  endif()
  add_library(morvex_${name} STATIC ${sources})
  target_include_directories(morvex_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(morvex_${name} PUBLIC ${deps} Threads::Threads)
  # The standard headers nearly every file takes cost more to parse than most files'
  # own code: parse them once per library.
  target_precompile_headers(morvex_${name} PRIVATE
    <algorithm> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <mutex> <string> <string_view> <vector>)
  set_property(GLOBAL APPEND PROPERTY MORVEX_LAYERS morvex_${name})
  if(L_FOLDER STREQUAL name)
    # The stack's layers in the order they are made, bottom-up, for the include check.
    set_property(GLOBAL APPEND PROPERTY MORVEX_STACK_FOLDERS ${name})
  endif()
endfunction()

# morvex_library(name folder deps...): a library beside the stack (the driver toolkit, the
# simulated card, the screen's and the chooser's toolkit-free cores) from its own folder.
function(morvex_library name folder)
  morvex_layer(${name} FOLDER ${folder} DEPS ${ARGN})
endfunction()

# morvex_test(name FOLDERS f... [LABELS l...] [LIBS t...]): executable <name>_tests from
# tests/<f>/*.cpp of each folder, discovered by CTest. Tests labelled tsan also run in the
# ThreadSanitizer build; in that build nothing else is registered.
function(morvex_test name)
  cmake_parse_arguments(T "" "" "FOLDERS;LABELS;LIBS" ${ARGN})
  if(MORVEX_TSAN AND NOT "tsan" IN_LIST T_LABELS)
    return()
  endif()
  set(sources)
  foreach(folder IN LISTS T_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MORVEX_TEST_BATCH})
  target_compile_options(${name}_tests PRIVATE -Wno-subobject-linkage)
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The test framework's headers are most of a test file's compile time: parse them once.
  target_precompile_headers(${name}_tests PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <functional> <filesystem> <cstring> <cstdio>)
  # A failing test needs line tables for its backtrace, not the optimiser's best: test
  # code builds in about half the time of the machine code's -O2 -g.
  target_compile_options(${name}_tests PRIVATE -O1 -g1)
  # g++ 12 at -O2 misreads inlined std::string copies in test code as out-of-bounds
  # writes (a known false positive of that compiler); the machine logic keeps the check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name}_tests PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  target_compile_definitions(${name}_tests PRIVATE
    MORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORVEX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if("tsan" IN_LIST T_LABELS)
    # The ThreadSanitizer build makes only these, not the whole tree.
    if(NOT TARGET morvex_tsan_tests)
      add_custom_target(morvex_tsan_tests)
    endif()
    add_dependencies(morvex_tsan_tests ${name}_tests)
  endif()
  # Every test runs between the listing of the sample folder and its comparison
  # (tests/CMakeLists.txt), so one that writes into the sample instead of a copy fails.
  # An empty label list would vanish from the property pairs and shift them, so labels
  # (and the time limit that came with them) are given only when there are some; the
  # others keep the limit the test command sets.
  set(properties FIXTURES_REQUIRED SampleFolder)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}" TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# morvex_layer_checks(): for every layer, an empty program that links the layer's
# library whole with only the layers it lists below it. A layer that calls a name of a
# layer above it leaves that name undefined, and the build fails at that program.
function(morvex_layer_checks)
  get_property(layers GLOBAL PROPERTY MORVEX_LAYERS)
  set(empty ${CMAKE_BINARY_DIR}/layer_check_main.cpp)
  file(WRITE ${empty} "int main() { return 0; }\n")
  foreach(layer IN LISTS layers)
    add_executable(${layer}_layer_check ${empty})
    target_link_libraries(${layer}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    set_target_properties(${layer}_layer_check PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
  endforeach()
endfunction()
