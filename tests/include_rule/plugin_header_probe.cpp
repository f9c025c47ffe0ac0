// Built only by the include-rule tests: it reaches for one of the plug-in's own headers.
#include "signal/signal_codes.h"

int main()
{
    return SignalRows == 16 ? 0 : 1;
}
