// Writes one trace line through the plug-ins' DebugPrint; the test reads it
// back from Wine's debug-output channel.
#include "DebugPrint.h"

int main()
{
    DebugPrint("probe line %d   \n", 42);
    return 0;
}
