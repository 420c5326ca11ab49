// Tells whether this processor and kernel run 32-bit x86 user code, which
// Wine's WoW64 mode needs for the 32-bit build: a far jump into the 32-bit
// user code segment and straight back, in a child process, so that a fault
// there only means "no". Prints one line with the answer.
//   runs_32_bit_code    exit code 0: yes, 1: no, 2: it could not tell
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint16_t kUser32CodeSegment = 0x23;  // Linux's __USER32_CS
constexpr std::uint16_t kUser64CodeSegment = 0x33;  // Linux's __USER_CS
constexpr unsigned kChildTimeoutSeconds = 5;
constexpr int kYes = 0, kNo = 1, kUnknown = 2;

constexpr char kWhat[] = "a far jump into the 32-bit user code segment (selector 0x23)";

void put32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }
void put16(unsigned char* at, std::uint16_t value) { std::memcpy(at, &value, sizeof value); }

// In the child: code below 4 GiB, where a 32-bit offset reaches it, that jumps
// to 32-bit code, which jumps straight back; no stack is used in 32-bit mode.
[[noreturn]] void jump_there_and_back() {
  auto* page = static_cast<unsigned char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE,
                                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
  if (page == MAP_FAILED) _exit(kUnknown);
  const auto base = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(page));
  enum : std::uint32_t { kEnter = 0, kCode32 = 8, kBack = 16, kTarget = 24 };
  // 64-bit: jmp far [rip + disp32] (m16:32)
  const unsigned char enter[] = {0xFF, 0x2D};
  std::memcpy(page + kEnter, enter, sizeof enter);
  put32(page + kEnter + 2, kTarget - (kEnter + 6));
  // 32-bit: jmp far 0x33:back
  page[kCode32] = 0xEA;
  put32(page + kCode32 + 1, base + kBack);
  put16(page + kCode32 + 5, kUser64CodeSegment);
  // 64-bit again: ret
  page[kBack] = 0xC3;
  put32(page + kTarget, base + kCode32);
  put16(page + kTarget + 4, kUser32CodeSegment);
  if (mprotect(page, 4096, PROT_READ | PROT_EXEC) != 0) _exit(kUnknown);
  reinterpret_cast<void (*)()>(page)();
  _exit(kYes);
}

}  // namespace

int main() {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    std::printf("could not tell whether this machine runs 32-bit code: fork: %s\n",
                std::strerror(errno));
    return kUnknown;
  }
  if (child == 0) {
    // Whatever handler the process has (a sanitizer's, say), a fault ends the child.
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGBUS, SIG_DFL);
    alarm(kChildTimeoutSeconds);
    jump_there_and_back();
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    std::printf("could not tell whether this machine runs 32-bit code: waitpid: %s\n",
                std::strerror(errno));
    return kUnknown;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kYes) {
    std::printf("this machine runs 32-bit code: %s came back\n", kWhat);
    return kYes;
  }
  // A segment that cannot be loaded faults: #GP gives SIGSEGV, #NP SIGBUS.
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS)) {
    std::printf("this machine cannot run 32-bit code: %s faulted with %s\n", kWhat,
                WTERMSIG(status) == SIGSEGV ? "SIGSEGV" : "SIGBUS");
    return kNo;
  }
  if (WIFSIGNALED(status))
    std::printf("could not tell whether this machine runs 32-bit code: %s ended with signal %d\n",
                kWhat, WTERMSIG(status));
  else
    std::printf("could not tell whether this machine runs 32-bit code: the check ended with %d\n",
                WEXITSTATUS(status));
  return kUnknown;
}
