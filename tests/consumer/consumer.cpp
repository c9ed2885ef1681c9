// SPDX-License-Identifier: MIT
// Links against an installed wintext and calls a little of each header.
#include <stdio.h>
#include <string.h>
#include <wintext/wintext.h>

// Every check goes through Check, which prints a failure and counts it instead of stopping, so one
// run reports all failed checks. ConsumerFromC's result counts as one more check, and main returns
// 0 only if the count is still zero.
extern "C" int ConsumerFromC(void);

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

}  // namespace

#if defined(WINTEXT_STATIC)
const int kBuiltStatic = 1;
#else
const int kBuiltStatic = 0;
#endif

int main() {
  Check(strcmp(WINTEXT_VERSION_STRING, FOUND_VERSION) == 0,
        "the header's version is the one the package reported");
  Check(kBuiltStatic == EXPECT_STATIC, "WINTEXT_STATIC is defined exactly for the static library");

  wintext::String a("abc");
  wintext::String b = a;
  // The count is 2 because just a and b hold the buffer here; another live copy made earlier would
  // break this check.
  Check(a.GetData() == b.GetData() && a.GetData()->RefCount == 2, "copies share one buffer");
  wintext::String c = a + "def";
  Check(c == "abcdef" && c.GetLength() == 6, "concatenation (inline, in this program)");
  Check(a < "abd" && a.Compare("ab") == 1, "comparison");

  wintext::WinCaption caption("Editor", "file.txt");
  Check(caption == "Editor - file.txt", "caption");

  const wintext::Path file = wintext::Path("C:\\dir1\\dir2") / "file.txt";
  Check(strcmp(file.GetText(), "C:\\dir1\\dir2\\file.txt") == 0, "joining");
  Check(file.GetDrive() == 'C' && strcmp(file.GetPathFirst(), "dir1") == 0 &&
            strcmp(file.GetPathEnd(), "file.txt") == 0,
        "path components");
  // The full path has 21 characters, one over the limit; with dir1 replaced by three dots it has
  // exactly 20.
  Check(file.Truncate(20) == "C:\\...\\dir2\\file.txt", "shortening");

  // Four units hold the three letters and the terminator exactly.
  unsigned short wide[4];
  Check(ConvertMbToUtf16("abc", wide, 4) == 1 && wide[2] == 'c' && wide[3] == 0, "ANSI to UTF-16");

  Check(ConsumerFromC() == 0, "the C header");

  printf("wintext %s: %s\n", WINTEXT_VERSION_STRING,
         failures == 0 ? "consumer OK" : "consumer FAILED");
  return failures == 0 ? 0 : 1;
}
