/*
 * Changes the tab sheet's location only for nowhere, before or after, and ignores every other
 * value.
 */
#include "MMTabModel.h"

void MMTabModel::SetTabPageLocation(MMBlankWhere where)
{
    if (where == kMMBlankNowhere || where == kMMBlankBefore || where == kMMBlankAfter) mTabLocation = where;
}
