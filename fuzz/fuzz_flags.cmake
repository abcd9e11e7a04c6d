# Every library of a fuzz build carries libFuzzer's coverage and both sanitizers, so a finding
# deep in the code is seen where it happens. Included by the top CMakeLists before any target.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VANDORO_FUZZ needs clang (scripts/fuzz configures it)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# clang 14's function-type check miscompiles coroutine frames under coverage; the files that hold
# coroutines go without that one check.
function(vandoro_fuzz_exempt_coroutines)
  file(GLOB_RECURSE candidates ${CMAKE_SOURCE_DIR}/*.cpp)
  list(FILTER candidates EXCLUDE REGEX "/(build|tests|bench)/")
  foreach(file ${candidates})
    file(STRINGS ${file} hits REGEX "co_(await|return|yield)" LIMIT_COUNT 1)
    if(hits)
      set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS -fno-sanitize=function)
    endif()
  endforeach()
endfunction()
vandoro_fuzz_exempt_coroutines()

# The socket transports (Asio and Beast) take minutes to compile instrumented, and no target
# reaches them: the scenes run on a fake link and the server without sockets. They build plain.
function(vandoro_fuzz_plain_sockets)
  file(GLOB_RECURSE candidates ${CMAKE_SOURCE_DIR}/net/*.cpp ${CMAKE_SOURCE_DIR}/server/*.cpp)
  foreach(file ${candidates})
    # The file itself or its own header pulls Asio or Beast in.
    string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
    set(hits "")
    foreach(part ${file} ${header})
      if(EXISTS ${part} AND NOT hits)
        file(STRINGS ${part} hits REGEX "#include <boost/(asio|beast)" LIMIT_COUNT 1)
      endif()
    endforeach()
    if(hits)
      set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all;-O0;-g0")
    endif()
  endforeach()
endfunction()
vandoro_fuzz_plain_sockets()
