/*
 * Caps the C library's arena count at one, so every thread allocates from one heap.
 */
#include "platform/foundation/ProcessHeap.h"

#include <malloc.h>

namespace foundation {

void shareOneHeapAcrossThreads() { ::mallopt(M_ARENA_MAX, 1); }

}  // namespace foundation
