// UI_Panel: the job-notes pane, laid out in code inside the print dialog's user pane: the job-notes
// table on top and the message line below it. It forwards the PDE object's commit, rebuild, reset
// and validation to the table.
#pragma once

#include <Carbon/Carbon.h>
#include <string>

class QalJobNoteList;
class QalRangeList;
class UI_JobNotesBrowser;
class UI_MessageBox;

// Control id of the message line.
constexpr OSType kJobNotesMessageSignature = 'KJms';

class UI_Panel
{
public:
    UI_Panel(ControlRef userPane, QalJobNoteList* notes, QalRangeList* ranges);
    ~UI_Panel();
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;

    // The table 20 pixels below the pane's top (200 pixels asked for, whole rows kept), the
    // message line 20 pixels below the table; the pane ends 20 pixels below the message line.
    OSStatus BuildUI(QalJobNoteList* notes, QalRangeList* ranges);
    // The table's fields into the model; false, with the title of the first field that holds a
    // character the application text encoding can't carry (that field is not written).
    bool CommitUserChanges(std::string& refused);
    // The table's rows from new lists; -50 while it still has rows (ResetUI first).
    OSStatus SyncUI(QalJobNoteList* notes, QalRangeList* ranges);
    OSStatus ResetUI();
    bool ValidateUISettings(std::string& message);
    // Shows a text in the message line.
    void PostMessage(const std::string& text);

    bool Valid() const { return mValid; }
    bool Built() const { return mBuilt; }
    OSStatus Error() const { return mError; }
    UI_JobNotesBrowser* Table() const { return mBrowser; }
    UI_MessageBox* Message() const { return mMessage; }

private:
    ControlRef mUserPane;
    UI_JobNotesBrowser* mBrowser = nullptr;
    UI_MessageBox* mMessage = nullptr;
    bool mValid = false;
    bool mBuilt = false;
    OSStatus mError = noErr;
};
