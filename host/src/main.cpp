// pdehost: plays the print dialog for print-dialog panel bundles (see README.md).
#include "Host.h"

#include <iostream>

int main(int argc, char** argv)
{
    pdehost::Options options;
    std::string error;
    switch (pdehost::ParseOptions(argc, argv, options, error)) {
    case pdehost::ParseResult::Help:
        std::cout << pdehost::HelpText();
        return 0;
    case pdehost::ParseResult::Error:
        std::cerr << "pdehost: " << pdehost::TerminalText(error) << "\n";
        return 2;
    case pdehost::ParseResult::Run:
        break;
    }
    return pdehost::Host(std::move(options)).run();
}
