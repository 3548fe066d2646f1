#pragma once

#include <string>

typedef struct _JSCValue JSCValue;

namespace platform::web {

// What page script handed back, as text, releasing the value (nullptr allowed). Only strings
// count when `stringsOnly`; otherwise any value but null and undefined is converted as script
// would ("3" for 1 + 2).
std::string takeText(JSCValue* value, bool stringsOnly);

}
