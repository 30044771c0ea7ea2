// Compiled only by the layering test, which expects it to fail: an effect's
// library offers the platform, the facts and its own folder, never intro/.
#include "backdrop/bands.h"
#include "intro/intro.h"

int main() { return 0; }
