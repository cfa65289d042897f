/*
 * Holds the panel's process-wide state and keyword table, and reads a model's special options.
 * SpecialOptionValue walks from the model to its controls to the option of that keyword, answering
 * null at the first missing link. SpecialOptionIsTrue compares that text exactly, so "true" or a
 * null value counts as false.
 */
#include "JobNotesGlobals.h"

#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <cstring>

bool gUserAuthNameWasInited = false;
JobNotesKeys gJobNotesKeys;

// Entries follow the index enum in the header: index 6, the user name, has an empty prefix, and
// index 7 writes the password tag line.
const JobNoteKeywordMap gKeywordMap[kJobNoteKeywordCount] = {
    {"*Notes1", "%%QalCustom1: "},        {"*Notes2", "%%QalCustom2: "},
    {"*Instruct", "%%QalCustom3: "},      {"*Notes3", "%%QalCustom4: "},
    {"*Resume", "%%PersPassword: "},      {"*DeptPassword", "%%DeptPassword: "},
    {"*QvUserAuthName", ""},              {"*QvUserAuthPwd", "%%QalUATag: "},
};

const char* const kUseSpecialAlgorithm = "*UseSpecialAlgorithm";
const char* const kUseSpecialKey = "*UseSpecialKey";
const char* const kCopierUserAuth = "*CopierUserAuth";
const char* const kAuthenticateWithLDAP = "*QalAuthenticateWithLDAP";

const char* SpecialOptionValue(const QalPPD* model, const char* keyword)
{
    PPDXControls* controls = model ? model->GetControls() : nullptr;
    PPDXSpecialOption* option = controls ? controls->FindSpecialOption(keyword, true) : nullptr;
    return option ? static_cast<const char*>(*option->GetValue()) : nullptr;
}

bool SpecialOptionIsTrue(const QalPPD* model, const char* keyword)
{
    const char* value = SpecialOptionValue(model, keyword);
    return value && std::strcmp(value, "True") == 0;
}
