// Standard alerts and the beep: recorded (Records.h) and answered by the modal driver.
//
// Contract:
// - CreateStandardAlert makes an alert record (type, message, explanation, button texts); the
//   alert has an OK button and, when the parameters name a cancel text, a Cancel button (an
//   other text adds an Other button).
// - RunStandardAlert records the alert, runs a modal loop for it and hands the modal driver
//   (UserActions.h) a context naming the alert; the driver answers it with toolbox::AnswerAlert.
//   itemHit gets kAlertStdAlertOKButton, kAlertStdAlertCancelButton or kAlertStdAlertOtherButton.
//   A driver that runs out answers eventLoopQuitErr (itemHit untouched) and records a failure.
//   The alert is disposed of either way.
// - SysBeep is counted and recorded with its duration.
#pragma once

#include <HIToolbox/HIToolboxBase.h>

typedef SInt16 AlertType;
enum : AlertType {
    kAlertStopAlert = 0,
    kAlertNoteAlert = 1,
    kAlertCautionAlert = 2,
    kAlertPlainAlert = 3,
};

enum : DialogItemIndex {
    kAlertStdAlertOKButton = 1,
    kAlertStdAlertCancelButton = 2,
    kAlertStdAlertOtherButton = 3,
    kAlertStdAlertHelpButton = 4,
};

enum : UInt32 {
    kStdCFStringAlertVersionOne = 1,
};

enum : SInt16 {
    kAlertDefaultOKText = -1,
    kAlertDefaultCancelText = -1,
    kAlertDefaultOtherText = -1,
};

// defaultText, cancelText and otherText: NULL for no such button, or a text;
// (CFStringRef)kAlertDefaultOKText etc. for the standard texts "OK", "Cancel", "Don't Save".
struct AlertStdCFStringAlertParamRec
{
    UInt32 version;
    Boolean movable;
    Boolean helpButton;
    CFStringRef defaultText;
    CFStringRef cancelText;
    CFStringRef otherText;
    SInt16 defaultButton;
    SInt16 cancelButton;
    UInt16 position;
    UInt32 flags;
};

struct EventRecord;
typedef Boolean (*ModalFilterProcPtr)(DialogRef theDialog, EventRecord* theEvent, DialogItemIndex* itemHit);
typedef ModalFilterProcPtr ModalFilterUPP;

extern "C" {

// Fills the record with version 1, OK only (defaultText = standard OK text).
OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version);
// The texts are copied. param NULL: an OK button only.
OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert);
// The filter is not called.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc, DialogItemIndex* outItemHit);
void DisposeDialog(DialogRef theDialog);

void SysBeep(SInt16 duration);
}
