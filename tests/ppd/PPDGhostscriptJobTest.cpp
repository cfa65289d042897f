// The feature blocks of every control kind, put together as a PostScript job, run through
// Ghostscript: the bytes stay valid PostScript and a job note's text arrives unchanged.
#include "PPDTestControls.h"
#include "PPDTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace ppdtest;

namespace {

TEST(GhostscriptJob, FeatureBlocksRunAsPostScript)
{
    if (!testsupport::HaveCommand("gs")) GTEST_SKIP() << "ghostscript is not installed";

    // Parentheses in any balance, backslashes, line ends and a text that would end the feature
    // block or stop the job if it reached the PostScript unescaped.
    const std::string text = "a(b)c\\d\\(e\nf)) quit ((\r\n%%EndFeature\n\x01z \\\\) stop";
    auto note = MakeJobNote("*Notes1", "/note (<*Notes1>) def\n", text.c_str(), 0, 511);
    auto password = MakeJobNote("*QvPass", nullptr, "line1\n) quit (\nline3", kJobNoteResume);
    auto department = MakeJobNote("*QvDept", nullptr, "dept\r\nquit", kJobNoteMember);
    auto empty = MakeJobNote("*Notes2", nullptr, "x\n/quit", 0);
    auto boolean = MakeBoolean("*QvStaple", true, "/staple true def\n", "/staple false def\n");
    auto popup = MakePopup(
        "*QvTray", {{"T1", "/tray (Tray 1) def\n", nullptr}, {"T2", "/tray (Tray 2) def\n", nullptr}}, "T2");
    auto range = MakeRange("*QvScale", "/scale <*QvScale> def\n", 25, 400, 5, 100);
    range->SetValue(123);

    std::string job = "%!PS-Adobe-3.0\n";
    for (PPDXControl* control :
         std::initializer_list<PPDXControl*>{note.get(), password.get(), department.get(), empty.get(),
                                             boolean.get(), popup.get(), range.get()})
        job += Send(*control);
    job += "note print (|) print scale =only (|) print staple =only (|) print tray print flush\n";

    auto result = testsupport::RunCommand("gs -dNODISPLAY -dBATCH -dSAFER -dNOPAUSE -q -", job);
    EXPECT_EQ(result.status, 0) << result.out << "\n--- job ---\n" << job;
    EXPECT_EQ(result.out, text + "|120|true|Tray 2") << "\n--- job ---\n" << job;
}

} // namespace
