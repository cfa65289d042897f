// The constraint lines of a PPD ("*UIConstraints", "*%QalUIConstraints", "*%QalUIRequires") and the
// queries over the rules they give.
#include "PPDX/QalPPD.h"

#include "Constraints/CStringSoup.h"
#include "Constraints/ConstraintForest.h"
#include "Constraints/KeywordTo_PPDControl.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/QalPPDParsing.h"

#include <memory>

using namespace qalparse;

PPDXErrorObj* QalPPD::ParseConstraint(PPDStream& line, ConstraintKind kind)
{
    // The rest of the line in one read, then its blank-separated tokens in place: the same
    // tokens as reading each with the delimiters blank and tab after skipping blanks, and these
    // lines are most of a large PPD.
    char rest[kTokenSize];
    if (!NextToken(line, rest, nullptr, false)) rest[0] = '\0';
    const char* tokens[4] = {};
    int count = 0;
    for (char* p = rest; *p && count < 4;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p) break;
        tokens[count++] = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        if (*p) *p++ = '\0';
    }
    // K1, then either K2 (a keyword) or O1 and K2, then O2 when there is one.
    const char* k1 = count > 0 ? tokens[0] : nullptr;
    const bool withOption = count > 1 && tokens[1][0] != '*';
    const char* o1 = withOption ? tokens[1] : "";
    const char* k2 = count > (withOption ? 2 : 1) ? tokens[withOption ? 2 : 1] : nullptr;
    const char* o2 = count > (withOption ? 3 : 2) ? tokens[withOption ? 3 : 2] : "";
    if (!k1 || !k2) return NewError(kPPDErrBadConstraint, nullptr, false);

    const SInt32 option2 = mConstraintStrings->Insert(o2);
    const SInt32 keyword2 = mConstraintStrings->Insert(k2);
    const SInt32 option1 = mConstraintStrings->Insert(o1);
    const SInt32 keyword1 = mConstraintStrings->Insert(k1);
    (kind == ConstraintKind::kConstraint ? mConstraints : mRequires)->insert(keyword1, option1, keyword2, option2);
    return nullptr;
}

SInt32 QalPPD::GetConstraintList(void* control, SInt32 value, SharedConstraintRec** records)
{
    return CommonGetForestList(control, value, records, mConstraints);
}

SInt32 QalPPD::GetRequiresList(void* control, SharedConstraintRec** records)
{
    return CommonGetForestList(control, 0, records, mRequires);
}

void QalPPD::ReleaseConstraintList(SharedConstraintRec*& records)
{
    delete[] records;
    records = nullptr;
}

SInt32 QalPPD::CommonGetForestList(void* control, SInt32 value, SharedConstraintRec** records,
                                   ConstraintForest* store)
{
    if (records) *records = nullptr;
    if (!control || !store || !mKeywordIndex || !mConstraintStrings) return 0;
    auto* asControl = static_cast<PPDXControl*>(control);
    const SInt32 keyword = mConstraintStrings->Find(mKeywordIndex->Lookup(asControl));

    // The option text of the value.
    const char* option = "";
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(asControl))
        option = value <= popup->ItemCount() ? popup->ItemKeyword(value < 1 ? 1 : value) : nullptr;
    else if (dynamic_cast<PPDXBooleanControl*>(asControl))
        option = value ? "True" : "False";
    const SInt32 optionIndex = option ? mConstraintStrings->Find(option) : -1;

    std::unique_ptr<ItemConstraintList> ofOption(optionIndex >= 0 ? store->GetConstraintList(keyword, optionIndex)
                                                                  : nullptr);
    std::unique_ptr<ItemConstraintList> ofKeyword(store->GetConstraintList(keyword, -1));
    const SInt32 count = (ofOption ? ofOption->size() : 0) + (ofKeyword ? ofKeyword->size() : 0);
    if (count == 0 || !records) return count;

    auto* result = new SharedConstraintRec[size_t(count)];
    SInt32 filled = 0;
    for (const ItemConstraintList* list : {ofOption.get(), ofKeyword.get()}) {
        for (SInt32 i = 0; list && i < list->size(); ++i) {
            const ConstraintPair& pair = list->at(UInt32(i));
            SharedConstraintRec& record = result[filled++];
            record.control = mKeywordIndex->Lookup(mConstraintStrings->Find(pair.first));
            record.item = kNoConstraintItem;
            const char* otherOption = mConstraintStrings->Find(pair.second);
            auto* popup = dynamic_cast<PPDXPopupControl*>(record.control);
            if (popup && otherOption && otherOption[0]) {
                const SInt32 position = popup->ItemPosition(otherOption);
                if (position > 0 && position < kNoConstraintItem) record.item = UInt16(position);
            }
        }
    }
    *records = result;
    return count;
}
