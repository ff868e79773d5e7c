# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Strict warnings for the project's own targets. They are errors only where
# the project controls the toolchain (the dev and asan presets, CI): a user's
# or a packager's build must not fail because a newer compiler or Qt warns.
option(KAVRELO_WARNINGS_AS_ERRORS "Treat the project's compiler warnings as errors" OFF)

function(kavrelo_strict_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 $<$<BOOL:${KAVRELO_WARNINGS_AS_ERRORS}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion
            $<$<BOOL:${KAVRELO_WARNINGS_AS_ERRORS}>:-Werror>)
    endif()
endfunction()
