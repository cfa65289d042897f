// MMViewController: a window or sheet that edits a range of the mixed-media job description, as
// the entry controller's constraint path sees it: the range it edits, and its popups brought up
// to date after a constraint reply changed values of that range.
#pragma once

#include <vector>

class MMDataModel;

class MMViewController
{
public:
    virtual ~MMViewController() = default;

    virtual MMDataModel* getDataModel() = 0;
    // The popups at the indices of range's controls show the range's values again.
    virtual void UpdateTheseControls(MMDataModel* range, std::vector<int> indices) = 0;
};
