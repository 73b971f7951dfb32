#include <stdio.h>

/* Draws a box:
 *   ┌────────┐
 *   │ status │
 *   └────────┘
 */
static const char *border = "┌────────────┐";

int main(void) {
  printf("%s\n", border);
  printf("│ %-10s │\n", "ok");  // a row
  return 0;
}
