// A worker program for WorkerProcessTest: the first input byte says what a job does.
//   'e': answers the number of jobs this process has served, and writes the rest of the input, reversed,
//        to the output;
//   'l': makes the folder the rest of the input names, holds it for a moment and removes it again; answers 1,
//        or 0 when the folder was there already (another job's process holds it at the same time);
//   'm': holds and touches as many blocks of 16 MiB as the second byte says, then answers how many MiB;
//   'M': the same a block every millisecond, then spins until it is stopped;
//   's': spins until it is stopped; 'w': waits a minute; 'c': crashes; 'x': exits.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/WorkerProcess.h"

namespace {

int32_t g_jobs = 0;

[[noreturn]] void Spin() {
  volatile uint64_t n = 0;
  for (;;) n = n + 1;
}

int32_t Handle(const uint8_t* input, size_t inputBytes, uint8_t* output, size_t outputBytes) {
  ++g_jobs;
  if (inputBytes == 0) return -1;
  switch (input[0]) {
    case 'e':
      for (size_t i = 1; i < inputBytes && i - 1 < outputBytes; ++i) output[i - 1] = input[inputBytes - i];
      return g_jobs;
    case 'l': {
      const std::filesystem::path held(std::string(reinterpret_cast<const char*>(input) + 1, inputBytes - 1));
      std::error_code error;
      if (!std::filesystem::create_directory(held, error)) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::filesystem::remove(held, error);
      return 1;
    }
    case 'm':
    case 'M': {
      static std::vector<std::vector<char>> held;
      held.clear();
      for (int block = 0; block < (inputBytes > 1 ? input[1] : 1); ++block) {
        held.emplace_back(size_t{16} << 20, 1);
        if (input[0] == 'M') std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (input[0] == 'M') Spin();
      return static_cast<int32_t>(held.size() * 16);
    }
    case 's':
      Spin();
    case 'w':
      std::this_thread::sleep_for(std::chrono::seconds(60));
      return 0;
    case 'c': {
      volatile int* nowhere = nullptr;
      *nowhere = 1;
      return 0;
    }
    case 'x':
      std::_Exit(3);
    default:
      return -1;
  }
}

}  // namespace

int main() { return PlatformServeWorkerJobs(Handle); }
