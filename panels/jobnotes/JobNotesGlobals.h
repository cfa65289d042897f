// The job-notes panel's process-wide state: whether the user name came from an earlier session,
// the keys shared with the print controller, and the table of special note keywords with their
// comment prefixes; and the special options a model's notes are steered by.
#pragma once

#include "JobNotesKeys.h"

class QalPPD;

// True while the notes come from a restored or shared model (their texts, the user name among
// them, belong to an earlier session); false after a fresh parse. The output clears it.
extern bool gUserAuthNameWasInited;
// The keys shared with the print controller, loaded by the PDE object at Initialize; not valid
// until then (nothing is encrypted and no token is built without them).
extern JobNotesKeys gJobNotesKeys;

// A special note keyword and the comment prefix of its line at site 30.
struct JobNoteKeywordMap
{
    const char* keyword;
    const char* prefix;
};
constexpr int kJobNoteKeywordCount = 8;
extern const JobNoteKeywordMap gKeywordMap[kJobNoteKeywordCount];

// Indexes of gKeywordMap that the output treats on their own.
enum : short
{
    kOrdinaryNote = -1,
    kUserNameNote = 6, // "*QvUserAuthName"
    kPasswordNote = 7, // "*QvUserAuthPwd"
};

// The special options of the PPD that steer the cipher and the user authentication.
extern const char* const kUseSpecialAlgorithm; // "*UseSpecialAlgorithm"
extern const char* const kUseSpecialKey;       // "*UseSpecialKey"
extern const char* const kCopierUserAuth;      // "*CopierUserAuth"
extern const char* const kAuthenticateWithLDAP; // "*QalAuthenticateWithLDAP"

// The value text of the model's special option of that exact keyword; null without a model or
// without such an option. Each panel instance asks its own model.
const char* SpecialOptionValue(const QalPPD* model, const char* keyword);
// The special option's value is exactly "True".
bool SpecialOptionIsTrue(const QalPPD* model, const char* keyword);
