// Standard alerts: recorded, run as a modal loop, answered by the modal driver.
#include "AlertStore.h"

#include "ModalLoop.h"
#include "RecordStore.h"
#include "Text.h"

#include <HIToolbox/Dialogs.h>

#include <map>
#include <memory>
#include <optional>

namespace toolbox::detail {
namespace {

// One alert created by CreateStandardAlert and kept until it has run or is disposed. An absent
// cancel or other means the alert has no such button.
struct Alert
{
    AlertType type = kAlertNoteAlert;
    std::u16string message;
    std::u16string explanation;
    std::u16string ok;
    std::optional<std::u16string> cancel;
    std::optional<std::u16string> other;
    // 0 while the alert is unanswered; otherwise it holds the standard item index of the chosen
    // button. RunStandardAlert's loop waits on this field.
    DialogItemIndex answer = 0;
};

// The function-local table owns every live alert, keyed by the Id that its DialogRef encodes.
std::map<Id, std::unique_ptr<Alert>>& AlertTable()
{
    static std::map<Id, std::unique_ptr<Alert>> alerts;
    return alerts;
}

Alert* FindAlert(Id id)
{
    auto it = AlertTable().find(id);
    return it == AlertTable().end() ? nullptr : it->second.get();
}

// A marker pointer, distinct from null (no button) and from real strings, that asks for a button's
// standard label. GetStandardAlertDefaultParams puts it in defaultText.
const CFStringRef kStandardText = reinterpret_cast<CFStringRef>(intptr_t(-1));

std::optional<std::u16string> ButtonText(CFStringRef text, const char16_t* standard)
{
    if (!text) return std::nullopt;
    if (text == kStandardText) return std::u16string(standard);
    return U16(text);
}

}  // namespace

bool AnswerStandardAlert(Id id, AlertAnswer answer, std::string& why)
{
    Alert* alert = FindAlert(id);
    if (!alert) {
        why = "the alert is gone";
        return false;
    }
    // OK is always present, so only Cancel and Other can be refused.
    if (answer == AlertAnswer::Cancel && !alert->cancel) {
        why = "the alert has no Cancel button";
        return false;
    }
    if (answer == AlertAnswer::Other && !alert->other) {
        why = "the alert has no other button";
        return false;
    }
    // Only the answer is stored here; the running modal loop sees it through its predicate and
    // then ends.
    alert->answer = answer == AlertAnswer::OK       ? kAlertStdAlertOKButton
                    : answer == AlertAnswer::Cancel ? kAlertStdAlertCancelButton
                                                    : kAlertStdAlertOtherButton;
    return true;
}

void DisposeAllAlerts() { AlertTable().clear(); }

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version)
{
    if (!param || version != kStdCFStringAlertVersionOne) return paramErr;
    *param = AlertStdCFStringAlertParamRec{};
    param->version = version;
    param->defaultText = kStandardText;
    param->defaultButton = kAlertStdAlertOKButton;
    return noErr;
}

OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert)
{
    if (!outAlert) return paramErr;
    *outAlert = nullptr;
    auto alert = std::make_unique<Alert>();
    alert->type = alertType;
    alert->message = U16(error);
    alert->explanation = U16(explanation);
    alert->ok = u"OK";
    // Without params the alert has only an OK button. Zeroed params from
    // GetStandardAlertDefaultParams also leave Cancel and Other absent, because their texts are
    // null.
    if (param) {
        if (auto ok = ButtonText(param->defaultText, u"OK")) alert->ok = *ok;
        alert->cancel = ButtonText(param->cancelText, u"Cancel");
        alert->other = ButtonText(param->otherText, u"Don't Save");
    }
    Id id = Reg().NewId();
    AlertTable().emplace(id, std::move(alert));
    *outAlert = RefOf<DialogRef>(id);
    return noErr;
}

OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP, DialogItemIndex* outItemHit)
{
    Id id = IdOf(inAlert);
    Alert* alert = FindAlert(id);
    if (!alert) return paramErr;
    toolbox::AlertRecord record;
    record.type = alert->type;
    record.message = Utf8(alert->message);
    record.explanation = Utf8(alert->explanation);
    record.buttons.push_back(Utf8(alert->ok));
    if (alert->cancel) record.buttons.push_back(Utf8(*alert->cancel));
    if (alert->other) record.buttons.push_back(Utf8(*alert->other));
    size_t index = RecordAlert(record);
    // The loop ends when the alert is answered, or when it disappears from the table during the
    // loop, through DisposeDialog or DisposeAllAlerts.
    OSStatus status = RunModalLoop(
        0, id, [id] { return !FindAlert(id) || FindAlert(id)->answer != 0; },
        "the standard alert \"" + record.message + "\"");
    Alert* answered = FindAlert(id);
    // outItemHit is written only for a successful, answered run; otherwise the caller's value is
    // left as it was.
    if (status == noErr && answered && answered->answer != 0) {
        RecordAlertAnswer(index, answered->answer);
        if (outItemHit) *outItemHit = answered->answer;
    }
    // The alert is removed whatever the outcome, so a DialogRef can be run only once.
    AlertTable().erase(id);
    return status;
}

void DisposeDialog(DialogRef theDialog) { AlertTable().erase(IdOf(theDialog)); }
}
