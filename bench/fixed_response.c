/* The smallest CGI program: prints a fixed response, so its cost is the cost
   of starting a process. The body is what the small page writes. */
#include <stdio.h>

int main(void) {
  fputs("Content-Type: text/html\r\n\r\n"
        "<html><head><title>Hello</title></head>\n"
        "<body>\n"
        "<h1>Hello from a page</h1>\n", stdout);
  for (int i = 1; i <= 10; ++i) printf("\n<p>Line %d of ten</p>\n", i);
  fputs("\n</body></html>\n", stdout);
  return 0;
}
