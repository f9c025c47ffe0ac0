/* The entry point an MSVC runtime would give the example host: main's result leaves through
 * exit, which flushes the output and ends the process even while other threads remain. */
#include <stdlib.h>

int main(void);
void __cdecl mainCRTStartup(void);

void __cdecl mainCRTStartup(void)
{
    exit(main());
}
