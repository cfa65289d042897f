/*
 * Turns the job-notes panel's notes into job-ticket output. QalJobNote wraps one parsed PPD note:
 * its on switch, title, text, special keyword index and encryption. QalJobNoteList builds one per
 * note in the PPD. Its outInjectionData adds the page lines, then uses Sending to decide each
 * note's comment line and whether its PostScript goes out. Along the way it encrypts texts and
 * builds the authentication token from a preceding user name. The constructor sets
 * gUserAuthNameWasInited, and each output pass clears it.
 */
#include "QalJobNote.h"

#include "JobNotesGlobals.h"
#include "JobNotesPageLines.h"
#include "PPDXUserAuthLib.h"
#include "QalJobTicket.h"
#include "UserAuthName.h"

#include "CString.h"
#include "InjectionSites.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PostScriptText.h"
#include "PPDX/QalPPD.h"

#include <cstring>

namespace {

bool AddText(QalJobTicket& jobTicket, PostScriptInjectionSite site, const std::string& text)
{
    return jobTicket.Add(site, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

OSStatus AddFailure(QalJobTicket& jobTicket)
{
    // Falls back to memFullErr when the ticket reports no error of its own.
    return jobTicket.LastError() != noErr ? jobTicket.LastError() : memFullErr;
}

} // namespace

QalJobNote::QalJobNote(PPDXJobNote* note, bool freshParse, QalPPD* model) : mNote(note), mModel(model)
{
    // A fresh parse turns notes on; otherwise the value stored in the note is kept.
    mNotesOn = freshParse ? true : note->GetNotesOnValue();
    // Not a fresh parse means an empty user name later stays empty instead of falling back to the
    // login name.
    gUserAuthNameWasInited = !freshParse;
    mNote->SetNotesOnValue(mNotesOn);
}

void QalJobNote::SetNotesOn(bool on)
{
    mNotesOn = on;
    mNote->SetNotesOnValue(on);
}

bool QalJobNote::specialKeyword(short* index) const
{
    const char* keyword = mNote->Keyword();
    // A null keyword matches nothing and counts as an ordinary note.
    for (short i = 0; keyword && i < kJobNoteKeywordCount; ++i)
        if (std::strcmp(keyword, gKeywordMap[i].keyword) == 0) {
            if (index) *index = i;
            return true;
        }
    if (index) *index = kOrdinaryNote;
    return false;
}

std::string QalJobNote::getTitle() const
{
    const char* name = mNote->UserName();
    return name ? name : "";
}

std::string QalJobNote::getUserData() const
{
    const char* text = mNote->GetNotes();
    return text ? text : "";
}

bool QalJobNote::checkRangeValues(const char* text) const
{
    // Only notes with two-character fields are validated; null text is checked as empty.
    return !mNote->IsTwoCharFields() || validateRangeValues(text ? text : "", 2) != 0;
}

NoteCipherKind QalJobNote::Cipher() const
{
    return NoteCipherChoice(SpecialOptionValue(mModel, kUseSpecialAlgorithm));
}

bool QalJobNote::encryptNote(const char* plainText, char* out, NoteCipherResult* result) const
{
    // The field is cleared whatever the outcome, so a failed call leaves no partial ciphertext.
    std::memset(out, 0, kNoteCipherFieldSize);
    NoteCipherResult outcome = NoteCipherResult::BadArgument;
    if (mModel)
        outcome = EncryptNoteText(plainText, NoteKeyOffset(SpecialOptionValue(mModel, kUseSpecialKey)), Cipher(),
                                  gJobNotesKeys, out);
    if (result) *result = outcome;
    return outcome == NoteCipherResult::Encrypted;
}

QalJobNoteList::QalJobNoteList(QalPPD* ppd, bool freshParse) : mPPD(ppd), mValid(false)
{
    PPDXControls* controls = ppd ? ppd->GetControls() : nullptr;
    if (!controls) return;
    for (PPDXJobNote* note = controls->FirstJobNote(); note; note = controls->NextJobNote())
        add(new QalJobNote(note, freshParse, ppd));
    // The list is valid only when the PPD has at least one note.
    mValid = Count() > 0;
}

OSStatus QalJobNoteList::NotSent(QalJobNote& note, NoteCipherResult why)
{
    mNotSentTitle = note.getTitle();
    mNotSentReason = why;
    return kJobNoteNotSentErr;
}

OSStatus QalJobNoteList::AddNotePostScript(QalJobTicket& jobTicket, QalJobNote& item)
{
    PPDXJobNote* note = item.Note();
    const std::string plain = item.getUserData();
    // Notes without encryption, or with empty text, go out unchanged.
    if (!note->IsEncrypt() || plain.empty()) return jobTicket.Add(kFeaturePostScriptSite, note) ? noErr : AddFailure(jobTicket);

    // The plain text never reaches the PostScript: it is swapped for its ciphertext and back.
    char cipher[kNoteCipherFieldSize];
    NoteCipherResult why;
    if (!item.encryptNote(plain.c_str(), cipher, &why)) return NotSent(item, why);
    // The note is restored to its plain text whether or not Add succeeds.
    note->SetNotes(cipher);
    bool added = jobTicket.Add(kFeaturePostScriptSite, note);
    note->SetNotes(plain.c_str());
    return added ? noErr : AddFailure(jobTicket);
}

NoteSending QalJobNoteList::Sending(const QalJobNote& item, const std::string& text, bool& tokenUser) const
{
    using Comment = NoteSending::Comment;
    const PPDXJobNote* note = item.Note();
    short index = kOrdinaryNote;
    item.specialKeyword(&index);
    // Notes switched off send nothing.
    if (!note->GetNotesOnValue()) return {};
    // Empty texts send nothing except the user name and password notes, which go on.
    if (text.empty() && index != kUserNameNote && index != kPasswordNote) return {};
    if (index == kOrdinaryNote) return {Comment::None, true};
    // Any keyword note other than the password, with text and encryption, gets an encrypted
    // comment.
    if (index != kPasswordNote && !text.empty() && note->IsEncrypt()) return {Comment::Encrypted, true};
    // Keyword notes indexed before the user name get a plain comment.
    if (index < kUserNameNote) return {Comment::Plain, true};
    if (index == kUserNameNote) {
        // Without LDAP the user name sends only its PostScript, and tokenUser stays false, so a
        // later password sends nothing.
        if (!SpecialOptionIsTrue(mPPD, kAuthenticateWithLDAP)) return {Comment::None, true};
        tokenUser = true;
        return {Comment::UserName, SpecialOptionIsTrue(mPPD, kCopierUserAuth)};
    }
    // The password goes out only in the token, which needs the user name before it.
    if (!tokenUser) return {};
    return {Comment::Token, SpecialOptionIsTrue(mPPD, kCopierUserAuth)};
}

bool QalJobNoteList::Encrypts(const QalJobNote& note, const std::string& text, const NoteSending& sending)
{
    return sending.comment == NoteSending::Comment::Encrypted ||
           (sending.postScript && note.Note()->IsEncrypt() && !text.empty());
}

OSStatus QalJobNoteList::outInjectionData(QalJobTicket* jobTicket, PMPrintSession session)
{
    using Comment = NoteSending::Comment;
    if (!jobTicket || !jobTicket->Valid()) return paramErr;
    mNotSentTitle.clear();
    OSStatus status = AddJobNotesPageLines(*jobTicket, session);

    std::string userName; // UTF-8, for the token
    // Carried across notes, so the password is sent only if the user name note came earlier in the
    // list.
    bool tokenUser = false;
    for (LinkElementDualIterator it(*this); *it; ++it) {
        QalJobNote& item = *static_cast<QalJobNote*>(*it);
        PPDXJobNote* note = item.Note();
        short index = kOrdinaryNote;
        item.specialKeyword(&index);
        const std::string text = item.getUserData();
        const NoteSending sending = Sending(item, text, tokenUser);

        bool commentAdded = true;
        if (sending.comment == Comment::Encrypted) {
            char cipher[kNoteCipherFieldSize];
            NoteCipherResult why;
            if (!item.encryptNote(text.c_str(), cipher, &why)) {
                status = NotSent(item, why);
                break;
            }
            commentAdded = AddText(*jobTicket, kJobNoteCommentSite, std::string(gKeywordMap[index].prefix) + cipher + "\n");
        } else if (sending.comment == Comment::Plain) {
            commentAdded =
                AddText(*jobTicket, kJobNoteCommentSite, gKeywordMap[index].prefix + ScrubCommentText(text.c_str()) + "\n");
        } else if (sending.comment == Comment::UserName) {
            // An empty name becomes the login user name, unless the notes came from an earlier
            // parse; then it stays empty.
            if (text.empty()) {
                userName.clear();
                if (!gUserAuthNameWasInited) {
                    CFStringRef login = CopyLoginUserName();
                    userName = CFStringToUTF8(login);
                    if (login) CFRelease(login);
                }
            } else {
                const std::string rewritten = ApplySeparatorRule(text);
                // The rewritten name is stored back so the note's PostScript carries it too.
                note->SetNotes(rewritten.c_str());
                userName = AppTextToUTF8(rewritten);
            }
        } else if (sending.comment == Comment::Token) {
            std::string line = gKeywordMap[kPasswordNote].prefix;
            char* token = nullptr;
            // Without valid keys the transport key is null, so AUTH_packAndEncrypt fails and the
            // line goes out with only the prefix.
            const unsigned char* transportKey = gJobNotesKeys.IsValid() ? gJobNotesKeys.TokenTransportKey() : nullptr;
            if (AUTH_packAndEncrypt(userName.c_str(), text.c_str(), "", kUALPanelDomainType, 0, transportKey, &token) ==
                    0 &&
                token)
                line += token;
            // Freed whatever the outcome; a null token is allowed.
            AUTH_freeBuffer(&token);
            commentAdded = AddText(*jobTicket, kJobNoteCommentSite, line + "\n");
        }
        if (!commentAdded) {
            status = AddFailure(*jobTicket);
            break;
        }
        if (!sending.postScript) continue;
        if (OSStatus added = AddNotePostScript(*jobTicket, item); added != noErr) {
            status = added;
            break;
        }
        // A page-line failure held in status ends the loop only after a note whose PostScript is
        // added.
        if (status != noErr) break;
    }
    // Resetting this makes the next pass, without a new constructor, fall back to the login name.
    gUserAuthNameWasInited = false;
    return status;
}
