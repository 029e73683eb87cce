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

# Test programs build their test files as unity batches: most of a test file's compile
# time is the test framework's templates and the machine's headers, which one batch
# instantiates and parses once. Batches of 32 build a fifth faster than batches of 16 and
# still leave two or more batches to the larger programs for a second core.
set(MORVEX_TEST_BATCH 32 CACHE STRING "Test files compiled together as one unit")

# The options every test program's own code builds with. Test code builds without
# optimisation: under the sanitizers that takes well under half the compile time of -O1,
# and a test spends its time in the machine code, not its own. Line tables give a failing
# test its backtrace.
set(MORVEX_TEST_OPTIONS -O0 -g1 -Wno-subobject-linkage)
# g++ 12 at -O2 misreads inlined std::string copies in test code as out-of-bounds writes
# (a known false positive of that compiler); the machine logic keeps the check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND MORVEX_TEST_OPTIONS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()
set(MORVEX_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <functional> <filesystem> <cstring> <cstdio>)

# morvex_test_framework(target): the options, definitions and libraries of test code.
function(morvex_test_framework target)
  target_compile_options(${target} PRIVATE ${MORVEX_TEST_OPTIONS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    MORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORVEX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endfunction()

# morvex_test(name FOLDERS f... [LABELS l...] [LIBS t...] [OWN_PCH]): executable
# <name>_tests from tests/<f>/*.cpp of each folder, discovered by CTest. The test
# framework's headers are parsed once for every test program; a program whose libraries
# bring the toolkit's definitions (OWN_PCH) parses its own. Tests labelled tsan also run in
# the ThreadSanitizer build; in that build nothing else is registered.
function(morvex_test name)
  cmake_parse_arguments(T "OWN_PCH" "" "FOLDERS;LABELS;LIBS" ${ARGN})
  if(MORVEX_TSAN AND NOT "tsan" IN_LIST T_LABELS)
    return()
  endif()
  set(sources)
  foreach(folder IN LISTS T_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # A fixture several programs share comes from the rig library, built once.
  get_property(rig GLOBAL PROPERTY MORVEX_TEST_RIG_SOURCES)
  set(uses_rig FALSE)
  foreach(source IN LISTS rig)
    if(${source} IN_LIST sources)
      list(REMOVE_ITEM sources ${source})
      set(uses_rig TRUE)
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  if(uses_rig)
    target_link_libraries(${name}_tests PRIVATE morvex_test_rig)
  endif()
  set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MORVEX_TEST_BATCH})
  morvex_test_framework(${name}_tests)
  target_link_libraries(${name}_tests PRIVATE ${T_LIBS} GTest::gtest_main)
  if(T_OWN_PCH)
    target_precompile_headers(${name}_tests PRIVATE ${MORVEX_TEST_PCH})
  else()
    if(NOT TARGET morvex_test_pch)
      # A program, as the test programs are, so that the headers are compiled for one.
      set(empty ${CMAKE_BINARY_DIR}/test_pch.cpp)
      file(WRITE ${empty} "// The test framework's precompiled headers, shared by the test programs.\nint main() { return 0; }\n")
      add_executable(morvex_test_pch ${empty})
      morvex_test_framework(morvex_test_pch)
      target_precompile_headers(morvex_test_pch PRIVATE ${MORVEX_TEST_PCH})
    endif()
    target_precompile_headers(${name}_tests REUSE_FROM morvex_test_pch)
  endif()
  if(NOT MORVEX_TSAN)
    # A test program starts once per test: without position-independent code its loader
    # has no relocations to apply, about a third of an instrumented program's start.
    target_link_options(${name}_tests PRIVATE -no-pie)
  endif()
  set_property(GLOBAL APPEND PROPERTY MORVEX_TEST_TARGETS ${name}_tests)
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

# morvex_test_rig(s...): the fixtures in tests/ that several test programs drive the
# engine, the card, the job runner and the devices' peers with. They are compiled once,
# optimised as every fixture is, into one library; a program that names or globs one of
# them links it.
function(morvex_test_rig)
  set(sources)
  foreach(source IN LISTS ARGN)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/${source})
  endforeach()
  set_property(GLOBAL PROPERTY MORVEX_TEST_RIG_SOURCES ${sources})
  add_library(morvex_test_rig STATIC ${sources})
  morvex_test_framework(morvex_test_rig)
  target_compile_options(morvex_test_rig PRIVATE -O1)
  target_link_libraries(morvex_test_rig PUBLIC morvex_jobs morvex_cardkit morvex_cardsim)
endfunction()

# morvex_test_fixtures(): every source of a test program that is not a *_test.cpp is a
# fixture that drives the engine, the card or the job runner for the tests, and loops
# where test files do not: those build at -O1, each as a unit of its own.
function(morvex_test_fixtures)
  get_property(targets GLOBAL PROPERTY MORVEX_TEST_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "_test\\.cpp$")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
          COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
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
