// The fixture of the colour panel's pdehost suites: pdehost with a HOME of the test's own, whose
// printer-address store a test may fill with the sample printer, two-way on.
#pragma once

#include "HostTest.h"

#include <string>

namespace tinctor_test {

class HostFixture : public panel_test::HostTest
{
protected:
    HostFixture();

    // pdehost with the test's HOME.
    std::string Run(const std::string& arguments);
    // The same with the server fixture and the script's text.
    std::string RunWithServer(const std::string& fixture, const std::string& script);
    // The store, written by plistlib: the sample printer at the host, two-way on.
    void StorePrinter(const std::string& host);
    // The store as plistlib reads it, printed.
    std::string Store();
    // The store with the sample printer at the host, two-way off.
    void StorePrinterTwoWayOff(const std::string& host);
    // A copy of the sample server's fixture without its latency, then changed by the Python
    // statements (on `server`, the fixture's first server), written for the test; its path.
    std::string SampleServer(const std::string& change = "");

private:
    void WriteStore(const std::string& host, bool twoWay);
    int mFixtures = 0;
};

} // namespace tinctor_test
