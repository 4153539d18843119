// Leaks one block on purpose: LeakSanitizer reports it, unless the suppressions
// it was given name this program. The test of the sanitizers' options runs it.
#include <cstdlib>

void* volatile kept = nullptr;

int main()
{
    kept = std::malloc (64);
    kept = nullptr;
    return 0;
}
