# Strict warnings for the project's own targets only.
function(amber_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # Two-phase creation overloads init() per class on purpose (createObject<T>(args...)
    # picks the right one), which clang's hidden-overload warning would reject.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
    endif()
endfunction()
