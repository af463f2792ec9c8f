# The one place that holds warning and sanitizer flags.
function(hexaya_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(HEXAYA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(HEXAYA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build: every library gets libFuzzer's coverage hooks and both sanitizers; the fuzz
# executables add libFuzzer's own main (fuzz/CMakeLists.txt).
if(HEXAYA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HEXAYA_FUZZ needs clang (CC=clang CXX=clang++), found ${CMAKE_CXX_COMPILER_ID}")
  endif()
  # clang 14 cannot emit the function-type check of -fsanitize=function for coroutines built
  # with coverage hooks ("Cannot represent a difference across sections"); that one check
  # is left out.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
