# ardemo_add_fuzz(NAME <name> LABEL <area> SOURCES <files...> LIBS <targets...>)
# A fuzz target built with libFuzzer when ARDEMO_LIBFUZZER is on (scripts/fuzz, clang), and
# otherwise with the seeded random-input loop, run as a test with a bounded number of inputs.
option(ARDEMO_LIBFUZZER "Link the fuzz targets with libFuzzer (clang)" OFF)
set(ARDEMO_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
function(ardemo_add_fuzz)
  cmake_parse_arguments(F "" "NAME;LABEL;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  if(ARDEMO_LIBFUZZER)
    add_executable(${F_NAME} ${F_SOURCES} ${ARDEMO_FUZZ_DIR}/fuzztarget.h
                   ${ARDEMO_FUZZ_DIR}/fuzzinit.cpp)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${F_NAME} ${F_SOURCES} ${ARDEMO_FUZZ_DIR}/fuzztarget.h
                   ${ARDEMO_FUZZ_DIR}/fuzzloop.cpp)
    add_test(NAME ${F_NAME} COMMAND ${F_NAME} -runs=${F_RUNS})
    set_tests_properties(${F_NAME} PROPERTIES LABELS "${F_LABEL};fuzz"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${ARDEMO_TEST_FONTS}" TIMEOUT 300)
  endif()
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${F_NAME} PRIVATE ${ARDEMO_FUZZ_DIR})
  target_link_libraries(${F_NAME} PRIVATE Qt6::Core ${F_LIBS})
endfunction()
