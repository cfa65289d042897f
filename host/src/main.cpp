// pdehost: plays the print dialog for print-dialog panel bundles (see README.md).
#include "Host.h"

#include <iostream>

int main(int argc, char** argv)
{
    pdehost::Options options;
    std::string error;
    if (!pdehost::ParseOptions(argc, argv, options, error)) {
        std::cerr << "pdehost: " << error << "\n" << pdehost::kUsage;
        return 2;
    }
    return pdehost::Host(std::move(options)).run();
}
