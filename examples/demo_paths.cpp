// Paths: joining, components, shortening for display.
#include <stdio.h>
#include <wintext/path.h>

namespace {

const char* Shown(const char* text) { return text != nullptr ? text : "(none)"; }

void Components(const char* text) {
  const wintext::Path path(text);
  const wintext::String* unc = path.GetPathUnc();
  const char drive = path.GetDrive();
  printf("\"%s\"\n", path.GetText());
  printf("  prefix \"%s\", drive %c, first \"%s\", rest \"%s\"\n",
         Shown(unc != nullptr ? unc->GetText() : nullptr), drive != 0 ? drive : '-',
         Shown(path.GetPathFirst()), Shown(path.GetPathRest()));
  printf("  head \"%s\", last \"%s\"\n", Shown(path.GetPathHead()), Shown(path.GetPathEnd()));
}

}  // namespace

void DemoPaths() {
  printf("\n== Paths\n");
  const wintext::Path base("C:\\dir1\\dir2");
  const wintext::Path file = base / "file.txt";
  printf("\"%s\" / \"file.txt\" = \"%s\"\n", base.GetText(), file.GetText());
  const wintext::Path slashed = wintext::Path("C:\\dir1\\") / "x";
  printf("a base ending in a backslash keeps one: \"%s\"\n", slashed.GetText());

  Components("C:\\dir1\\dir2\\file.txt");
  Components("\\\\server\\share\\dir\\file.txt");
  Components("\\\\?\\C:\\dir\\file.txt");

  // The head is a path of its own and can be asked in turn; the root is its own head.
  printf("heads of \"%s\":", file.GetText());
  const wintext::Path* head = &file;
  for (int i = 0; i < 4 && head != nullptr; ++i) {
    head = head->GetPathPath();
    printf(" \"%s\"", Shown(head != nullptr ? head->GetText() : nullptr));
  }
  printf("\n");

  const wintext::Path longPath("C:\\Users\\someone\\Documents\\Projects\\wintext\\README.md");
  for (unsigned int width : {60u, 40u, 30u, 20u, 12u, 6u}) {
    const wintext::String shown = longPath.Truncate(width);
    printf("Truncate(%2u) = \"%s\" (%u characters)\n", width, shown.GetText(), shown.GetLength());
  }
}
