// The metafile worker: a program of its own in which the metafile decoder (engine/imagecodec/DibImageWMF.h)
// has the metafile libraries draw, so that a fault or a runaway inside them ends a process of this program
// and never the game. The game starts it on its first metafile; it then waits, and each metafile is drawn
// in a copy of it made for that file alone and ended after it (platform/WorkerProcess.h). It ends with the
// game.
#include "engine/imagecodec/DibMetafilePlayback.h"
#include "platform/WorkerProcess.h"

// In a build with AddressSanitizer: the libraries allocate and free blocks by the thousand, and the
// sanitizer's quarantine of freed blocks makes them some ten times slower, so far that files the walk
// allows would run over the worker's processor-time limit. The quarantine's finds (use after free) in the
// playback code are the fuzz targets' to make: they run it in their own process, quarantine and all. A
// crash's report names each frame by its library and offset instead of starting the symbolizer, which on
// a busy machine takes seconds, past the worker's deadline.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:symbolize=0"; }

int main() { return PlatformServeWorkerJobs(dibmeta::PlayMetafileJob); }
