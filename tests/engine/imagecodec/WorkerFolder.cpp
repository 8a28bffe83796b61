// The tests of this folder run from a build folder of their own, not beside the game's executable where the
// metafile worker is written: before the first case they name the folder of the game's programs, where the
// platform then looks for it.
#include <gtest/gtest.h>

#include "platform/WorkerProcess.h"

namespace {

class WorkerFolder : public testing::Environment {
public:
  void SetUp() override { PlatformSetWorkerFolder(ZEK_PROGRAM_FOLDER); }
};

const testing::Environment* const s_workerFolder = testing::AddGlobalTestEnvironment(new WorkerFolder);

}  // namespace
