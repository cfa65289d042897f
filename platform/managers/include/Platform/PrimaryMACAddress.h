// The hardware address of the computer's primary network interface (the stand-in for the
// IOKit look-up of the primary Ethernet interface).
#pragma once

#include <MacTypes.h>

extern "C" {

// Fills the 6 bytes and answers 0; answers 5 (failure) with the bytes zeroed when no interface
// has a hardware address. The primary interface is the default route's, else the first
// interface that is not a loopback and has a 6-byte hardware address.
int GetPrimaryMACAddress(UInt8 address[6]);
}
