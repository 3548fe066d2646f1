/*
 * Reads an entry's type as a number, treating missing text as empty.
 */
#include "classcircle/familyactive/FamilyActiveModel.h"

#include "core/util/LeadingInteger.h"

namespace vq {

int FamilyActiveModel::typeValue() const
{
    return static_cast<int>(leadingInteger(type.value_or("")));
}

}
