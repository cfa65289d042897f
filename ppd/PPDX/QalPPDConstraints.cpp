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
#include <string_view>

using namespace qalparse;

// Splits the rest of a constraint line into at most four tokens and stores one rule in the
// constraint or requires store. For example, "*Duplex *PageSize Legal" has no O1 because its
// second token begins with '*', so K2 is "*PageSize" and O2 is "Legal". In "*InputSlot Manual
// *Duplex" the second token is O1 "Manual", and there is no O2. Too few tokens for K2 give
// kPPDErrBadConstraint, and a fifth token is not read.
PPDXErrorObj* QalPPD::ParseConstraint(PPDStream& line, ConstraintKind kind)
{
    // The blank-separated tokens of the rest of the line (up to a CR or an LF), as views of the
    // line: these lines are most of a large PPD.
    const std::string_view rest = line.Unread();
    std::string_view tokens[4];
    int count = 0;
    for (const char *p = rest.data(), *end = p + rest.size(); count < 4;) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        const char* start = p;
        // The table is indexed through unsigned char, so a byte above 127 is never a negative
        // index.
        while (p < end && !kBlankDelimiters[static_cast<unsigned char>(*p)])
            ++p;
        if (p == start) break; // the line ended
        tokens[count++] = std::string_view(start, size_t(p - start));
    }
    // K1, then either K2 (a keyword) or O1 and K2, then O2 when there is one.
    const bool withOption = count > 1 && tokens[1][0] != '*';
    const int k2At = withOption ? 2 : 1;
    if (count == 0 || count <= k2At) return NewError(kPPDErrBadConstraint, nullptr, false);
    const std::string_view o1 = withOption ? tokens[1] : std::string_view();
    const std::string_view o2 = count > k2At + 1 ? tokens[k2At + 1] : std::string_view();

    // Each part goes into the string table, empty parts included. The rule holds the SInt32
    // answers in place of the texts, so an absent option is stored as the empty text.
    const SInt32 option2 = mConstraintStrings->Insert(o2);
    const SInt32 keyword2 = mConstraintStrings->Insert(tokens[k2At]);
    const SInt32 option1 = mConstraintStrings->Insert(o1);
    const SInt32 keyword1 = mConstraintStrings->Insert(tokens[0]);
    (kind == ConstraintKind::kConstraint ? mConstraints : mRequires)->insert(keyword1, option1, keyword2, option2);
    return nullptr;
}

SInt32 QalPPD::GetConstraintList(void* control, SInt32 value, SharedConstraintRec** records)
{
    return CommonGetForestList(control, value, records, mConstraints);
}

SInt32 QalPPD::GetRequiresList(void* control, SharedConstraintRec** records)
{
    // Requires rules are asked with value 0. CommonGetForestList reads that as a popup's first
    // item or a boolean's False.
    return CommonGetForestList(control, 0, records, mRequires);
}

void QalPPD::ReleaseConstraintList(SharedConstraintRec*& records)
{
    delete[] records;
    // The pointer is cleared, so a second release deletes a null pointer, which does nothing.
    records = nullptr;
}

// Counts the rules first and builds the array only when records is given and the count is above
// zero. A null records pointer therefore asks for the number alone.
SInt32 QalPPD::CommonGetForestList(void* control, SInt32 value, SharedConstraintRec** records,
                                   ConstraintForest* store)
{
    if (records) *records = nullptr;
    if (!control || !store || !mKeywordIndex || !mConstraintStrings) return 0;
    auto* asControl = static_cast<PPDXControl*>(control);
    const SInt32 keyword = mConstraintStrings->Find(mKeywordIndex->Lookup(asControl));

    // The option text of the value.
    const char* option = "";
    // A popup value past ItemCount leaves no option, so only the keyword's rules count, and a
    // value below 1 reads as item 1. A control that is neither popup nor boolean keeps the empty
    // text, which is the text a rule without O1 was stored with.
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(asControl))
        option = value <= popup->ItemCount() ? popup->ItemKeyword(value < 1 ? 1 : value) : nullptr;
    else if (dynamic_cast<PPDXBooleanControl*>(asControl))
        option = value ? "True" : "False";
    const SInt32 optionIndex = option ? mConstraintStrings->Find(option) : -1;

    std::unique_ptr<ItemConstraintList> ofOption(optionIndex >= 0 ? store->GetConstraintList(keyword, optionIndex)
                                                                  : nullptr);
    // Option -1 asks for the rules of the keyword as a whole.
    std::unique_ptr<ItemConstraintList> ofKeyword(store->GetConstraintList(keyword, -1));
    const SInt32 count = (ofOption ? ofOption->size() : 0) + (ofKeyword ? ofKeyword->size() : 0);
    if (count == 0 || !records) return count;

    auto* result = new SharedConstraintRec[size_t(count)];
    SInt32 filled = 0;
    // The option's rules fill the array first, then the keyword's.
    for (const ItemConstraintList* list : {ofOption.get(), ofKeyword.get()}) {
        for (SInt32 i = 0; list && i < list->size(); ++i) {
            const ConstraintPair& pair = list->at(UInt32(i));
            SharedConstraintRec& record = result[filled++];
            record.control = mKeywordIndex->Lookup(mConstraintStrings->Find(pair.first));
            record.item = kNoConstraintItem;
            const char* otherOption = mConstraintStrings->Find(pair.second);
            auto* popup = dynamic_cast<PPDXPopupControl*>(record.control);
            // For example, a rule naming the third item of the other popup gives item 3. A
            // position of 0, or one that is not below 0xFFFF, leaves kNoConstraintItem.
            if (popup && otherOption && otherOption[0]) {
                const SInt32 position = popup->ItemPosition(otherOption);
                if (position > 0 && position < kNoConstraintItem) record.item = UInt16(position);
            }
        }
    }
    *records = result;
    return count;
}
