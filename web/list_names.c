/* Lists the names of the Unicode characters that libunistring knows, one a line: the code
   point in hexadecimal, a space, the name. The web page fetches the list (mirtavon-names.gz)
   the first time the program asks for a name, so that the program itself is without the table.
   Run under Node.js at build time, with the same uniname.c the native build's library has. */
#include <stdio.h>
#include <uniname.h>

int main(void) {
  char name[UNINAME_MAX];
  for (ucs4_t c = 0; c <= 0x10FFFF; ++c)
    if (unicode_character_name(c, name) != NULL) printf("%X %s\n", (unsigned)c, name);
  return 0;
}
