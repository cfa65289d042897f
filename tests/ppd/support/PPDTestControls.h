// Controls built as the parser builds them, for the PPD model's suites.
#pragma once

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace ppdtest {

// One popup item in the form MakeItem reads it: a required keyword, with optional code and display
// name.
struct ItemSpec
{
    const char* keyword;
    const char* code; // null: no code
    const char* name; // display name, null: none
};

// Gives a raw new _PopupItem, ready to be pushed into a PointerList the way MakePopup does.
_PopupItem* MakeItem(const ItemSpec& spec);
// Items go in in list order; defaultKeyword may be null, and flags become the control's flag
// words.
std::unique_ptr<PPDXPopupControl> MakePopup(const char* keyword, std::initializer_list<ItemSpec> items,
                                            const char* defaultKeyword, bool pickMany = false,
                                            std::initializer_list<const char*> flags = {});
// A null trueCode or falseCode gives that state no code.
std::unique_ptr<PPDXBooleanControl> MakeBoolean(const char* keyword, bool defaultState, const char* trueCode,
                                                const char* falseCode);
std::unique_ptr<PPDXRangeControl> MakeRange(const char* keyword, const char* code, SInt32 minimum,
                                            SInt32 maximum, SInt32 increment, SInt32 defaultValue);
// maxLength and minLength default to 255 and 0; a null code or text passes null.
std::unique_ptr<PPDXJobNote> MakeJobNote(const char* keyword, const char* code, const char* text,
                                         JobNoteFlag flags, SInt32 maxLength = 255, SInt32 minLength = 0);

} // namespace ppdtest
