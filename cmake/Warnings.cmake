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
