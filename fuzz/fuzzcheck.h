#pragma once

#include <cstdio>
#include <cstdlib>

// A broken rule stops the run with its file and line, so a finding says which rule it broke.
inline void CheckAt(bool condition, const char *file, int line)
{
    if (!condition) {
        std::fprintf(stderr, "%s: check at line %d failed\n", file, line);
        std::abort();
    }
}
#define Check(condition) CheckAt((condition), __FILE_NAME__, __LINE__)
