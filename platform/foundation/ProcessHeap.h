#pragma once

namespace foundation {

// Gives every thread of the process the one heap, as the device's allocator does. The C library's default
// of a heap per busy thread keeps memory freed on one thread (a catalogue answer decoded on a worker) from
// serving another (its records made on the catalogue's queue): a first sync peaked 11 MB higher. Call at the
// start of main, before other threads run.
void shareOneHeapAcrossThreads();

}  // namespace foundation
