// The printer-information view's display records, PDE_TrayInfo (a tray's paper level in percent)
// and PDE_TonerInfo (a colorant's toner level and colour), and PrinterInfoResult, all that one
// worker run read from the print server: made on the worker, handed to the view on the main
// thread when the run has finished.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <memory>
#include <vector>

class PDE_TrayInfo
{
public:
    // Keeps its own copies of the names (an empty text for a null one); index is the tray's
    // number from 1, level its percent.
    PDE_TrayInfo(CFStringRef trayName, CFStringRef mediaName, int index, int level);
    ~PDE_TrayInfo();
    PDE_TrayInfo(const PDE_TrayInfo&) = delete;
    PDE_TrayInfo& operator=(const PDE_TrayInfo&) = delete;

    CFStringRef GetTrayName() const { return mTrayName; }
    CFStringRef GetMediaName() const { return mMediaName; }
    int GetIndex() const { return mIndex; }
    int GetLevel() const { return mLevel; }

private:
    int mLevel;
    int mIndex;
    CFMutableStringRef mTrayName;
    CFMutableStringRef mMediaName;
};

class PDE_TonerInfo
{
public:
    // level as GetTonerLevel gives it; colorCode a QuickDraw colour constant, -1 outside the
    // colorant table. Keeps its own copy of the name.
    PDE_TonerInfo(int level, int colorCode, CFStringRef tonerName);
    ~PDE_TonerInfo();
    PDE_TonerInfo(const PDE_TonerInfo&) = delete;
    PDE_TonerInfo& operator=(const PDE_TonerInfo&) = delete;

    CFStringRef GetTonerName() const { return mTonerName; }
    int GetLevel() const { return mLevel; }
    int GetColorIntensity() const { return mColorCode; }

private:
    int mLevel;
    int mColorCode;
    CFMutableStringRef mTonerName;
};

struct PrinterInfoResult
{
    static constexpr int kMaxTrays = 10;
    static constexpr int kMaxToners = 7;
    static constexpr int kTextSize = 256;

    // The server answered.
    bool connected = false;
    // The first device's two texts (at most 255 characters).
    char status[kTextSize] = "";
    char error[kTextSize] = "";
    std::vector<std::unique_ptr<PDE_TrayInfo>> trays;   // at most kMaxTrays, in tray order
    std::vector<std::unique_ptr<PDE_TonerInfo>> toners; // at most kMaxToners, in server order
};
