#pragma once

#include "classcircle/ClassNewsModel.h"

namespace vq {

// The height of the thumbs-up names line of a record at the given screen width (0 without any).
double feedNamesHeight(const ClassNewsModel& record, double screenWidth);
// The row height of a feed record from its stored layout values and its names line.
double feedRowHeight(const ClassNewsModel& record, double screenWidth);

}
