# One object target per subsystem folder; all of them make up the one shared core library.
set(KX_SUBSYSTEMS "" CACHE INTERNAL "")
set(KX_CORE_LIBS "" CACHE INTERNAL "")

# Library sources per compiled batch; 0 compiles each source alone. The headers a folder's sources
# share (the model's, the standard library's) are parsed once per batch, which is most of an
# unoptimised build's time, but an optimised build gains little and rebuilds a whole batch for
# one edited file, so batches are for the test command's builds. A source with its own compile
# options is always compiled alone. In a batch the file-local names of its sources meet:
# scripts/unity_collisions.py lists those that could collide or bind to the wrong file's function.
set(KX_LIB_UNITY_BATCH 0 CACHE STRING "Library sources per unity batch (0: one per file)")

include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-mtls-dialect=gnu2 KX_TLS_DESCRIPTORS)

# kx_subsystem(name folder [LIBS lib...]): sources are the folder's *.cpp except *_test.cpp;
# LIBS are the external libraries the folder needs, linked into the core library.
function(kx_subsystem name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  add_library(kx_${name} OBJECT ${srcs})
  if(KX_LIB_UNITY_BATCH GREATER 0)
    set_target_properties(kx_${name} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${KX_LIB_UNITY_BATCH})
  endif()
  target_include_directories(kx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(kx_${name} PRIVATE KX_BUILDING_CORE)
  # Nothing outside the core replaces its functions, so calls within it may bind, and inline,
  # locally instead of going through the symbol table.
  target_compile_options(kx_${name} PRIVATE -fno-semantic-interposition)
  # The core keeps per-thread state that hot loops reach (the innermost screen scopes, the memory
  # caches): TLS descriptors find a thread's copy without a call into the dynamic linker each time.
  if(KX_TLS_DESCRIPTORS)
    target_compile_options(kx_${name} PRIVATE -mtls-dialect=gnu2)
  endif()
  # What is fuzzed is the core: its coverage steers libFuzzer. The tests and modules need none.
  if(KX_BUILD_FUZZ)
    target_compile_options(kx_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(ARG_LIBS)
    target_link_libraries(kx_${name} PUBLIC ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KX_SUBSYSTEM_LIST ${name})
  set_property(GLOBAL APPEND PROPERTY KX_SUBSYSTEM_DIR_${name} ${dir})
  set(KX_CORE_LIBS ${KX_CORE_LIBS} ${ARG_LIBS} CACHE INTERNAL "")
endfunction()

function(kx_core_library)
  get_property(names GLOBAL PROPERTY KX_SUBSYSTEM_LIST)
  set(objs "")
  foreach(n IN LISTS names)
    list(APPEND objs $<TARGET_OBJECTS:kx_${n}>)
  endforeach()
  add_library(kxcore SHARED ${objs})
  # Calls between the core's own functions bind when it is linked, as -fno-semantic-interposition
  # already lets them within one file: the first call of each would otherwise go through a
  # symbol lookup in the dynamic linker (a few hundred of them in the first write of a file),
  # and every virtual function of a class table would be looked up by name when the library loads.
  target_link_options(kxcore PRIVATE -Wl,-Bsymbolic-functions)
  target_include_directories(kxcore PUBLIC ${PROJECT_SOURCE_DIR}/src)
  find_package(Threads REQUIRED)
  target_link_libraries(kxcore PUBLIC ${KX_CORE_LIBS} Threads::Threads)
endfunction()

# Test cases per CTest entry. Starting a sanitized test process costs about a second (mostly
# relocating the core library), so each program runs as a few gtest shards rather than one process
# per test case; shards still spread the work over the cores.
set(KX_TESTS_PER_SHARD 24)

# Test files per compiled batch (see kx_subsystem_tests); 0 puts a whole folder in one batch.
set(KX_TEST_UNITY_BATCH 8 CACHE STRING "Test sources per unity batch")

# Compile options of the test programs' own sources, after the build type's: a build whose core
# is optimised can leave the tests' code, most of whose compile time is the test framework's
# macros, unoptimised.
set(KX_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options of the C++ test sources")

# One test program per subsystem folder from its *_test.cpp files, registered as
# kx_<name>_tests/<shard>; run one case with the program itself and --gtest_filter.
function(kx_subsystem_tests)
  get_property(names GLOBAL PROPERTY KX_SUBSYSTEM_LIST)
  foreach(n IN LISTS names)
    get_property(dir GLOBAL PROPERTY KX_SUBSYSTEM_DIR_${n})
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*_test.cpp)
    if(tests)
      add_executable(kx_${n}_tests ${tests})
      # Test sources compile in batches: the test framework's header alone is half the cost of a
      # test file, so parsing it once per batch rather than once per file halves the test build.
      # Names local to a test file must therefore be unique within its folder.
      set_target_properties(kx_${n}_tests PROPERTIES UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${KX_TEST_UNITY_BATCH})
      target_link_libraries(kx_${n}_tests PRIVATE kxcore GTest::gtest_main GTest::gmock)
      target_compile_options(kx_${n}_tests PRIVATE ${KX_TEST_COMPILE_OPTIONS})
      target_compile_definitions(kx_${n}_tests PRIVATE KX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      kx_count_test_cases(cases ${tests})
      math(EXPR shards "(${cases} + ${KX_TESTS_PER_SHARD} - 1) / ${KX_TESTS_PER_SHARD}")
      if(shards LESS 1)
        set(shards 1)
      endif()
      math(EXPR last "${shards} - 1")
      foreach(i RANGE ${last})
        add_test(NAME kx_${n}_tests/${i} COMMAND kx_${n}_tests --gtest_brief=1)
        set_tests_properties(kx_${n}_tests/${i} PROPERTIES ENVIRONMENT
          "KX_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
      endforeach()
    endif()
  endforeach()
endfunction()

# Counts the TEST-style macros of the given files: enough to size the shards (a parameterised
# test counts once).
function(kx_count_test_cases out)
  set(count 0)
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    list(LENGTH lines k)
    math(EXPR count "${count} + ${k}")
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()
