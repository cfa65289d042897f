// One print-dialog panel as the host drives it: its bundle, plug-in instance, PDE interface and
// context, and what Prologue and Initialize reported.
#pragma once

#include "CFText.h"

#include <Carbon/Carbon.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pdehost {

class Panel
{
public:
    // Finds the bundle's PDE factory and makes an instance with its PDE interface; false with a
    // message naming the bundle when any step fails.
    bool load(const std::string& bundlePath, std::string& error);
    // Retain, GetAPIVersion, Prologue; false with a message when Prologue answers an error.
    bool prologue(std::string& error);
    // Initialize with the dialog's user pane; a non-zero answer leaves the panel out.
    void initialize(ControlRef userPane, PMPrintSession session);
    OSStatus open();
    OSStatus close();
    // Sync to tickets, or with reinitialize Sync from tickets; the answer is kept for the report.
    OSStatus sync(PMPrintSession session, bool reinitialize);
    // The (title, value) pairs of GetSummaryText.
    std::vector<std::pair<std::string, std::string>> summary();
    // Terminate (when Prologue made a context), the two Releases of the interface (Retain's and
    // QueryInterface's), then the instance's Release.
    void unload();
    // Instances of the panel's factory still alive.
    CFIndex liveInstances() const;
    // Whether the bundle carries the localization (a folder Resources/LANGUAGE.lproj).
    bool hasLocalization(const std::string& language) const;

    const std::string& name() const { return mName; }
    // The bundle, null before load.
    CFBundleRef bundle() const { return mBundle.get(); }
    const std::string& bundleID() const { return mBundleID; }
    OSType creator() const { return mCreator; }
    const std::string& title() const { return mTitle; }
    UInt32 width() const { return mWidth; }
    UInt32 height() const { return mHeight; }
    OSStatus initializeStatus() const { return mInitializeStatus; }
    bool declined() const { return mInitializeStatus != noErr; }
    bool isOpen() const { return mOpen; }
    // The answers of the last Sync to tickets and of the last Sync from tickets; none before the first.
    std::optional<OSStatus> syncStatus() const { return mSyncStatus; }
    std::optional<OSStatus> reopenStatus() const { return mReopenStatus; }
    ControlRef userPane() const { return mUserPane; }

    ~Panel() { unload(); }
    Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

private:
    std::string mName;  // the bundle's name without ".plugin"
    std::string mPath;
    std::string mBundleID;
    CFRef<CFBundleRef> mBundle;
    CFRef<CFUUIDRef> mFactoryID;
    IUnknownVTbl** mInstance = nullptr;
    PlugInIntf* mInterface = nullptr;
    bool mRetained = false;
    PMPDEContext mContext = nullptr;
    OSType mCreator = 0;
    std::string mTitle;
    UInt32 mWidth = 0;
    UInt32 mHeight = 0;
    OSStatus mInitializeStatus = noErr;
    bool mInitialized = false;
    bool mOpen = false;
    std::optional<OSStatus> mSyncStatus;
    std::optional<OSStatus> mReopenStatus;
    ControlRef mUserPane = nullptr;
};

}  // namespace pdehost
