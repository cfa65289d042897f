#include "JobNotesGlobals.h"

#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <cstring>

QalPPD* gQalPPD = nullptr;
bool gUserAuthNameWasInited = false;
JobNotesKeys gJobNotesKeys;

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

const char* SpecialOptionValue(const char* keyword)
{
    if (!gQalPPD || !gQalPPD->GetControls()) return nullptr;
    PPDXSpecialOption* option = gQalPPD->GetControls()->FindSpecialOption(keyword, true);
    return option ? static_cast<const char*>(*option->GetValue()) : nullptr;
}

bool SpecialOptionIsTrue(const char* keyword)
{
    const char* value = SpecialOptionValue(keyword);
    return value && std::strcmp(value, "True") == 0;
}
