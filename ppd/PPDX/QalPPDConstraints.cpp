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
    // One blank-separated token after the blanks before it; false when there is none.
    const auto next = [&line](char* token) {
        line.SkipWhiteSpace();
        return NextToken(line, token, " \t", true) && token[0];
    };
    char k1[kTokenSize], second[kTokenSize], k2[kTokenSize] = "", o1[kTokenSize] = "", o2[kTokenSize] = "";
    bool complete = false;
    if (next(k1) && next(second)) {
        if (second[0] == '*') {
            strcpy(k2, second);
            complete = true;
        } else {
            strcpy(o1, second);
            complete = next(k2);
        }
    }
    if (!complete) return NewError(kPPDErrBadConstraint, nullptr, false);
    if (!next(o2)) o2[0] = '\0';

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
