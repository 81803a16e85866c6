# Strict warnings for the project's own targets only.
#
# Warnings are errors with the compilers the project is tested on (gcc 12, clang 14, and
# older) and whenever AMBER_WERROR is ON, as the test script and CI set it; with a newer
# compiler a user's build keeps its new warnings as warnings.
if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
   OR (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15))
    set(AMBER_WERROR_DEFAULT ON)
else()
    set(AMBER_WERROR_DEFAULT OFF)
endif()
option(AMBER_WERROR "Treat warnings as errors in the project's own targets" ${AMBER_WERROR_DEFAULT})

function(amber_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(AMBER_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # Two-phase creation overloads init() per class on purpose (createObject<T>(args...)
    # picks the right one), which clang's hidden-overload warning would reject.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
    endif()
    # gcc 12 reports overlapping copies inside std::string's operator+ once it is inlined at
    # -O2 and above (a false positive of that release).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()
