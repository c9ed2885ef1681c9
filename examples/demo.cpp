// A tour of wintext on built-in inputs.
#include <wintext/wintext.h>

#include <stdio.h>

void DemoUtf();
void DemoPaths();

namespace {

void Section(const char* title) { printf("\n== %s\n", title); }

void Strings() {
  Section("Strings share one counted buffer");
  wintext::String a("hello");
  wintext::String b = a;
  printf("a = \"%s\" (length %u), b = a: same buffer %s, RefCount %d\n", a.GetText(),
         a.GetLength(), a.GetData() == b.GetData() ? "yes" : "no", a.GetData()->RefCount);
  wintext::String c = a + ", world";
  printf("a + \", world\" = \"%s\" in a buffer of its own (RefCount %d)\n", c.GetText(),
         c.GetData()->RefCount);
  printf("compare(\"abc\", \"abd\") = %d, \"a\" < \"A\"? %s (plain byte order)\n",
         wintext::String("abc").Compare("abd"), wintext::String("a") < "A" ? "yes" : "no");
  wintext::String missing(static_cast<const char*>(nullptr));
  printf("a null text gives the null string: IsNull %s\n", missing.IsNull() ? "yes" : "no");
}

void Captions() {
  Section("Window captions");
  wintext::WinCaption caption("Editor", "file.txt");
  printf("WinCaption(\"Editor\", \"file.txt\") = \"%s\" (length %u)\n", caption.GetText(),
         caption.GetLength());
  wintext::WinCaptionW wide(u"Editor", u"notes.txt");
  printf("WinCaptionW: %u units\n", wide.GetLength());
}

}  // namespace

int main() {
  printf("wintext demo\n");
  Strings();
  Captions();
  DemoUtf();
  DemoPaths();
  return 0;
}
