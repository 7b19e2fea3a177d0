/*
 * Prints the text and a line break to standard error.
 */
#include "engine/core/ImageLog.h"

#include <cstdio>

namespace engine
{

void LogImageError(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

} // namespace engine
