# Build helpers shared by every folder of the tree.

# zep_library(<target> [DEPS <targets>...] [EXCLUDE <files>...])
# A static library of every .cpp in the calling folder but the excluded ones
# (a program's main); the folder's parent is on the include path, so headers
# are included as "base/file.h".
function(zep_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(name IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
  endif()
  get_target_property(kind ${target} TYPE)
  if(NOT kind STREQUAL "INTERFACE_LIBRARY")
    # A section a function and an object, so a program can lay out what a
    # request uses together (zep_program_layout).
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endif()
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    endif()
  endif()
endfunction()

# zep_unit_tests(<target> DEPS <targets>... [ENVIRONMENT <VAR=value>] [SHARDS <n>])
# One GoogleTest program of every *_test.cpp in the calling folder; each test
# runs with the variable given. The sanitizer build runs the program whole
# instead, in SHARDS parts (4 by default) of every SHARDS-th test: one start
# of an instrumented program costs more than most of its tests, and the tests
# of one process must leave it as they found it.
function(zep_unit_tests target)
  cmake_parse_arguments(ARG "" "ENVIRONMENT;SHARDS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # GCC 12 at -O3 takes a string that a test builds as "literal" + a string
  # for an overlapping copy (-Wrestrict); the system's own code avoids the
  # form, the tests keep it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_compile_definitions(${target} PRIVATE
    ZEP_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    ZEP_TEST_HELPER_DIR="${PROJECT_SOURCE_DIR}/tests/tools"
    ZEP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_ENVIRONMENT)
    set(environment ENVIRONMENT ${ARG_ENVIRONMENT})
  else()
    set(environment)
  endif()
  if(ZEP_SANITIZE)
    if(NOT ARG_SHARDS)
      set(ARG_SHARDS 4)
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      set(part_environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard} ${ARG_ENVIRONMENT})
      add_test(NAME ${target}.part${shard} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      # COST: the parts are the longest tests there; ctest starts them first.
      set_tests_properties(${target}.part${shard} PROPERTIES LABELS unit TIMEOUT 900 COST 100
                           ENVIRONMENT "${part_environment}")
    endforeach()
    return()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit ${environment})
endfunction()

# zep_written_whole(<target>)
# Once linked, the program or library file is written anew in one piece
# (whole_file.py), so the kernel keeps its pages in large blocks and a start
# maps them in fewer steps than those of the file the linker wrote.
function(zep_written_whole target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/whole_file.py $<TARGET_FILE:${target}>
                     VERBATIM)
endfunction()

# zep_program_runtime(<target> [STATIC])
# A shipped program links its C++ runtime (libstdc++, libgcc) in: a start then
# binds none of that runtime's symbols, which is most of what a dynamically
# linked C++ program spends before main. The C library stays shared, so the
# program can still load driver and extension libraries; STATIC links it in
# too (a static PIE, so the program keeps its random load address), for a
# program that loads no library. The relocations of the program's own
# addresses are packed (DT_RELR, glibc 2.36), which the start reads and
# applies in a fraction of the time. A program with the shared C library
# names no maths library either: base/ computes or binds at first use what
# it needs of it (float_maths.cpp), and carries the rounding-mode calls the
# C++ runtime makes (rounding_mode.cpp), which the link must take from base/
# before the runtime asks for them. The runtime's message for an exception
# that nothing caught names the type undemangled (terminate_names.cpp), so
# no demangler is linked in. Sanitizer builds keep the shared runtimes their
# instrumentation needs.
function(zep_program_runtime target)
  cmake_parse_arguments(ARG "STATIC" "" "" ${ARGN})
  zep_written_whole(${target})
  if("${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize=")
    return()
  endif()
  if(ARG_STATIC)
    target_link_options(${target} PRIVATE -static-pie)
    set(static --static)
  else()
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--as-needed
                        -Wl,--undefined=fegetround,--undefined=fesetround)
    set(static)
  endif()
  target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs
                      -Wl,--wrap=__cxa_demangle,--undefined=__wrap___cxa_demangle)
  add_test(NAME program_libraries.${target}
           COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/tools/program_libraries.py
                   $<TARGET_FILE:${target}> ${static})
endfunction()

# zep_program_layout(<target> RUN server|compiler PAGE <page> [COMPILER <zeporb target>])
# Lays out the program's code and data by what one request uses, so a run
# touches few pages: a first link of the same objects (<target>_first, with a
# link map) runs once under valgrind on the page, served from the cache by
# zepserver (RUN server, the page compiled by COMPILER) or compiled by zeporb
# (RUN compiler), and <target> is linked with the linker script that
# program_layout.py writes from that run. Without valgrind, and in sanitizer
# builds, the program keeps the linker's own layout. Call it after
# zep_program_runtime, whose link options the first link shares.
find_program(ZEP_VALGRIND valgrind)
function(zep_program_layout target)
  cmake_parse_arguments(ARG "" "RUN;PAGE;COMPILER" "" ${ARGN})
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  if("${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize=" OR NOT ZEP_VALGRIND)
    return()
  endif()
  set(first ${target}_first)
  get_target_property(sources ${target} SOURCES)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  get_target_property(options ${target} LINK_OPTIONS)
  if(NOT options)
    set(options)
  endif()
  add_executable(${first} ${sources})
  target_compile_options(${first} PRIVATE -ffunction-sections -fdata-sections)
  target_link_libraries(${first} PRIVATE ${libraries})
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${first}.map)
  target_link_options(${first} PRIVATE ${options} -Wl,-Map=${map})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_layout.ld)
  set(compiler ${first})
  if(ARG_COMPILER)
    set(compiler ${ARG_COMPILER})
  endif()
  add_custom_command(OUTPUT ${script}
                     COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/program_layout.py
                             --program $<TARGET_FILE:${first}> --map ${map} --out ${script}
                             --run ${ARG_RUN} --page ${ARG_PAGE} --compiler $<TARGET_FILE:${compiler}>
                             --valgrind ${ZEP_VALGRIND}
                     DEPENDS ${first} ${compiler} ${ARG_PAGE} ${PROJECT_SOURCE_DIR}/cmake/program_layout.py
                     COMMENT "Laying out ${target} by what a request uses")
  add_custom_target(${target}_layout DEPENDS ${script})
  add_dependencies(${target} ${target}_layout)
  target_link_options(${target} PRIVATE -Wl,-T,${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# zep_loadable_library(<target> ENTRY <symbol> SOURCES <files>... [OUTPUT_DIRECTORY <dir>]
#                      [LIBRARIES <libraries>...])
# A library that zepserver loads by file name while it runs, an extension
# (ENTRY Oedll) or a driver (ENTRY Weld): <target>.so, no "lib" prefix.
# Only the entry object is exported, by a version script; the C++ runtime
# (libstdc++, libgcc) is linked into the library with its symbols hidden, so
# the library binds none of the program's symbols, carries no unique symbol
# that would pin it in memory, and unloads cleanly, giving back what its C++
# runtime took (library_unload.cpp). -z defs refuses a symbol left
# undefined. It includes only the interface headers of the tree.
function(zep_loadable_library target)
  cmake_parse_arguments(ARG "" "ENTRY;OUTPUT_DIRECTORY" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_ENTRY OR NOT ARG_SOURCES)
    message(FATAL_ERROR "zep_loadable_library(${target}) needs ENTRY and SOURCES")
  endif()
  add_library(${target} MODULE ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/library_unload.cpp)
  zep_written_whole(${target})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so"
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${ARG_ENTRY}; local: *; };\n")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${target} PRIVATE
    -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL
    -Wl,--version-script=${script} -Wl,-z,defs)
  # Under clang's AddressSanitizer the runtime's symbols come from its shared
  # library; without it -z defs finds them undefined.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND "${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize=[^ ]*address")
    target_link_options(${target} PRIVATE -shared-libasan)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  if(ARG_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  endif()
  # What the shipped library exports and binds; the sanitizer build's
  # libraries bind the sanitizers' runtime besides.
  if(NOT ZEP_SANITIZE)
    add_test(NAME library_exports.${target}
             COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/tools/library_exports.py
                     $<TARGET_FILE:${target}> ${ARG_ENTRY})
  endif()
endfunction()
