# The one place that holds warning and sanitizer flags.
function(hexaya_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wsuggest-override
                                           -Woverloaded-virtual -Wnon-virtual-dtor)
  # In a unity batch every source is an included file, so GCC takes a source's own anonymous
  # types inside its classes (and coroutine frames) for a header's; within one source they are
  # not shared.
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)
  if(HEXAYA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(HEXAYA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
