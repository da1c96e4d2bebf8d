#pragma once
// The program's version. It is set in one place, the project() line of CMakeLists.txt, which
// hands it to every source as QUELT_VERSION; `quelt --version` prints it.
#ifndef QUELT_VERSION
#error "QUELT_VERSION comes from the build (CMakeLists.txt)"
#endif

inline constexpr const char kQueltVersion[] = QUELT_VERSION;
