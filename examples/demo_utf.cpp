// UTF-16 <-> UTF-8 conversion into buffers that the caller sizes.
#include <stdio.h>
#include <wintext/charset.h>

void DemoUtf() {
  printf("\n== UTF-8 and UTF-16 conversion\n");
  // "Grüße €" in UTF-16, then in UTF-8 with a byte-order mark.
  const unsigned short wide[] = {0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x20AC, 0};
  char utf8[32];
  int whole = ConvertUtf16ToUtf8(wide, -1, utf8, sizeof utf8, 1);
  printf("UTF-16 -> UTF-8 with mark (result %d):", whole);
  for (const char* p = utf8; *p != 0; ++p) printf(" %02X", static_cast<unsigned char>(*p));
  printf("\nIsUtf8BOM: %d\n", IsUtf8BOM(utf8));

  unsigned short back[16];
  whole = ConvertUtf8ToUtf16(utf8, -1, back, 16);  // the mark is skipped
  printf("UTF-8 -> UTF-16 (result %d):", whole);
  for (const unsigned short* p = back; *p != 0; ++p) printf(" %04X", *p);
  printf("\n");

  // Too small: only whole characters that fit, then the terminator, and result 0.
  unsigned short small[4];
  whole = ConvertUtf8ToUtf16(utf8, -1, small, 4);
  printf("into 4 units (result %d):", whole);
  for (const unsigned short* p = small; *p != 0; ++p) printf(" %04X", *p);
  printf("\n");
}
