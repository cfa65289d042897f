// The job-ticket sites at which the print filter inserts the panels' fragments.
#pragma once

#include "QalJobTicket.h"

// A feature's keyword: the filter leaves out the code the driver would write for that feature.
inline constexpr PostScriptInjectionSite kFeatureKeywordSite = -9;
// A feature's PostScript (a %%BeginFeature block).
inline constexpr PostScriptInjectionSite kFeaturePostScriptSite = 81;
// The colour panel's separations control.
inline constexpr PostScriptInjectionSite kSeparationsSite = 11;
// The job-notes panel's range controls, its note comment lines and its page lines.
inline constexpr PostScriptInjectionSite kJobNoteRangeSite = 20;
inline constexpr PostScriptInjectionSite kJobNoteCommentSite = 30;
inline constexpr PostScriptInjectionSite kJobNotePageSite = 504;
