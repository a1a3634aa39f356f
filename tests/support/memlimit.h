// memlimit.h - running a piece of code with little memory left: in a forked child whose
// address space is limited to what this process maps now plus a headroom. Not under
// AddressSanitizer, whose allocator reserves address space of its own.
#pragma once
#include <cstddef>
#include <functional>

// body's result as the child's exit code, or 128 + the signal that ended the child.
int exitCodeWithMemoryLimit(size_t headroom, const std::function<int()> &body);
