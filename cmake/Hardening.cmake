# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Hardening as Debian builds packages: PIE, stack protector, fortified libc
# calls in optimised builds, and full RELRO with immediate binding.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

function(kavrelo_harden target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32 AND NOT APPLE)
        target_compile_options(${target} PRIVATE
            -fstack-protector-strong
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
        target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
    endif()
endfunction()
