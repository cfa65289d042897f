/*
 * Lays out the job-notes pane inside a user pane: a job-notes table, with a message line beneath
 * it, both placed from the pane's bounds. Once both are built, the message line is attached to the
 * table so that the table can post its warnings there. The constructor builds at once and counts
 * the panel valid only when both pieces exist. The other methods forward to the table, and return
 * true or noErr when there is no table.
 */
#include "UI_Panel.h"

#include "UI_JobNotesBrowser.h"
#include "UI_MessageBox.h"

UI_Panel::UI_Panel(ControlRef userPane, QalJobNoteList* notes, QalRangeList* ranges) : mUserPane(userPane)
{
    BuildUI(notes, ranges);
    mValid = mBrowser && mMessage;
}

UI_Panel::~UI_Panel()
{
    delete mBrowser;
    delete mMessage;
}

OSStatus UI_Panel::BuildUI(QalJobNoteList* notes, QalRangeList* ranges)
{
    WindowRef window = GetControlOwner(mUserPane);
    Rect pane = {0, 0, 0, 0};
    GetControlBounds(mUserPane, &pane);

    // With a pane top of 0, the table spans 20 to 220 and the message line spans 240 to 300.
    Rect table = {SInt16(pane.top + 20), pane.left, SInt16(pane.top + 220), pane.right};
    mBrowser = new UI_JobNotesBrowser(window, mUserPane, table, notes, ranges, true, false, false);
    if (!mBrowser->Initialized()) {
        mError = memFullErr;
    } else {
        const SInt16 bottom = table.bottom;
        Rect line = {SInt16(bottom + 20), pane.left, SInt16(bottom + 80), pane.right};
        mMessage = new UI_MessageBox(window, kPlainFrame, line, 512, 0, 12);
        if (!mMessage->Valid()) {
            mError = memFullErr;
        } else {
            const ControlID id = {kJobNotesMessageSignature, 1};
            SetControlID(mMessage->Control(), &id);
            mError = mMessage->Embed(mUserPane);
        }
        // The message line is attached and the pane is resized only when both pieces were made and
        // the line was embedded. With a pane top of 0, the pane becomes 320 pixels high.
        if (mError == noErr) {
            mBrowser->AttachMessage_UI(mMessage);
            SizeControl(mUserPane, SInt16(pane.right - pane.left), SInt16(bottom + 100 - pane.top));
        }
    }
    // On any failure, both pieces are deleted and set to null, so the forwarding methods see no
    // table and the destructor has nothing left to delete.
    if (mError != noErr) {
        delete mBrowser;
        delete mMessage;
        mBrowser = nullptr;
        mMessage = nullptr;
        return mError;
    }
    mBuilt = true;
    return noErr;
}

bool UI_Panel::CommitUserChanges(std::string& refused)
{
    // refused is emptied first, so a call with no table, or a clean save, returns no title left
    // over from an earlier call.
    refused.clear();
    return mBrowser ? mBrowser->SaveSettings(refused) : true;
}

OSStatus UI_Panel::SyncUI(QalJobNoteList* notes, QalRangeList* ranges)
{
    return mBrowser ? mBrowser->UpdateDataBrowserItems(notes, ranges) : noErr;
}

OSStatus UI_Panel::ResetUI() { return mBrowser ? mBrowser->ResetDataBrowser() : noErr; }

bool UI_Panel::ValidateUISettings(std::string& message)
{
    return mBrowser ? mBrowser->validateRequiredFields(message) : true;
}

void UI_Panel::PostMessage(const std::string& text)
{
    if (mBrowser) mBrowser->PostMessage(text);
}
