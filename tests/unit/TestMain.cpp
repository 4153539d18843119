#include "common/JuceTestEnvironment.h"

int main (int argc, char** argv)
{
    return runAllTestsWithJuce (argc, argv);
}
