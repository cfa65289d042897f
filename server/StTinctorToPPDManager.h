// StTinctorToPPDManager and StResyncTinctorToPPDManager: carry the colour keywords of a
// TinctorSession into a PPD model as popups, one per keyword, named the keyword followed by "Bidi",
// with the server's options and default. Both do all their work in the constructor.
#pragma once

class QalPPD;
class TinctorSession;

class StTinctorToPPDManager
{
public:
    // Creates the popup of each keyword that has none yet, in the model's colour roll-down ("JxTinctor",
    // or "JxColor" when that is the PPD's colour roll-down), and reconciles the popups that exist.
    StTinctorToPPDManager(TinctorSession* session, QalPPD* ppd);
    StTinctorToPPDManager(const StTinctorToPPDManager&) = delete;
    StTinctorToPPDManager& operator=(const StTinctorToPPDManager&) = delete;
};

class StResyncTinctorToPPDManager
{
public:
    // Brings the options and default of each keyword's existing popup up to date.
    StResyncTinctorToPPDManager(TinctorSession* session, QalPPD* ppd);
    StResyncTinctorToPPDManager(const StResyncTinctorToPPDManager&) = delete;
    StResyncTinctorToPPDManager& operator=(const StResyncTinctorToPPDManager&) = delete;
};
