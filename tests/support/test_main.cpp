// SPDX-License-Identifier: MIT
// The main of the test programs of a build for another machine that runs under a user-mode
// emulator (qemu-user). A death test of the "threadsafe" style starts the test program again with
// execv; the host cannot run the other machine's program by itself (no binfmt entry is
// registered), so the child's command line starts with the emulator's, as the test's own did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_emulator.h"  // WINTEXT_TEST_EMULATOR: the emulator's words, generated

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#if GTEST_HAS_DEATH_TEST
  std::vector<std::string> command = {WINTEXT_TEST_EMULATOR};
  const std::vector<std::string> own = testing::internal::GetArgvs();
  command.insert(command.end(), own.begin(), own.end());
  testing::internal::SetInjectableArgvs(command);
#endif
  return RUN_ALL_TESTS();
}
