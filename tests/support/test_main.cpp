// SPDX-License-Identifier: MIT
// The main of the test programs on Linux.
//
// A program that dies of a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE) prints which and the call
// stack before it dies, so that a crash seen once, on a machine where it cannot be repeated, says
// where it happened. The program still dies of the same signal, as death tests expect. Under a
// sanitizer the sanitizer's own report does this.
//
// Under a user-mode emulator (qemu-user, the Linux cross presets) a death test of the
// "threadsafe" style starts the test program again with execv; the host cannot run the other
// machine's program by itself (no binfmt entry is registered), so the child's command line
// starts with the emulator's, as the test's own did.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/wait.h>
#endif

#if defined(WINTEXT_TEST_EMULATED)
#include "test_emulator.h"  // WINTEXT_TEST_EMULATOR: the emulator's words, generated
#endif

#include "support/sanitized.h"

namespace {

#if !defined(WINTEXT_TEST_SANITIZED)
void WriteText(const char* text) {
  ssize_t written = write(STDERR_FILENO, text, strlen(text));
  (void)written;
}

#if defined(__GLIBC__)
// Each frame's function, file and line, by addr2line (binutils) where the machine has it: the
// test programs and the library keep their symbols local, so backtrace alone gives addresses.
void ResolveFrame(void* frame) {
  Dl_info where{};
  if (dladdr(frame, &where) == 0 || where.dli_fname == nullptr) return;
  char offset[32];
  // A return address: the call is the instruction before it.
  snprintf(offset, sizeof offset, "%#lx",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frame) -
                                      reinterpret_cast<uintptr_t>(where.dli_fbase) - 1));
  const pid_t child = fork();
  if (child == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execlp("addr2line", "addr2line", "-C", "-f", "-i", "-p", "-e", where.dli_fname, offset,
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}
#endif

// Reports the fault and leaves the program to die of it. The first call of backtrace may load
// libgcc, so it is made once before any fault (see InstallFaultReport).
void ReportFault(int signal, siginfo_t* info, void*) {
  char line[128];
  snprintf(line, sizeof line, "\nfatal signal %d (%s) at address %p; call stack:\n", signal,
           strsignal(signal), info != nullptr ? info->si_addr : nullptr);
  WriteText(line);
#if defined(__GLIBC__)
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  WriteText("resolved:\n");
  for (int i = 0; i < count; ++i) ResolveFrame(frames[i]);
#endif
  // Die of the same signal: the handler was installed with SA_RESETHAND, and the faulting
  // instruction runs again on return; a signal sent from elsewhere is raised again here.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void InstallFaultReport() {
#if defined(__GLIBC__)
  void* warm[1];
  (void)backtrace(warm, 1);
#endif
  static char stack[64 * 1024];  // for a fault on an exhausted stack
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_sigaction = ReportFault;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(signal, &action, nullptr);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#if !defined(WINTEXT_TEST_SANITIZED)
  InstallFaultReport();
#endif
#if defined(WINTEXT_TEST_EMULATED) && GTEST_HAS_DEATH_TEST
  std::vector<std::string> command = {WINTEXT_TEST_EMULATOR};
  const std::vector<std::string> own = testing::internal::GetArgvs();
  command.insert(command.end(), own.begin(), own.end());
  testing::internal::SetInjectableArgvs(command);
#endif
  return RUN_ALL_TESTS();
}
