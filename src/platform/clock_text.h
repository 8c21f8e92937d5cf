// The clock as the program reads it: the date as "mm-dd-yyyy", the time of
// day as "hh:mm:ss", and seconds since midnight.
#pragma once

#include <string>

#include "platform/machine.h"

namespace telorin {

std::string DateText(const LocalTime& t);
std::string TimeText(const LocalTime& t);

}  // namespace telorin
