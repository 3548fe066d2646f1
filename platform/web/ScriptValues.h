#pragma once

#include <string>

typedef struct _JSCValue JSCValue;

namespace platform::web {

// What page script handed back, as text, releasing the value (nullptr allowed). Only strings
// count when `stringsOnly`; otherwise any value but null and undefined is converted as script
// would ("3" for 1 + 2).
// Engine work-around, seen on WebKitGTK 2.50.6: values from pages live in a script machine of the client's process that the engine makes on
// demand and ends ten seconds after its last use: that teardown would be the client's one piece
// of work while a loaded page rests. So the machine of the value taken is kept until a value of
// another machine comes (the engine's next one, on a later load): never more than one beyond the
// engine's own.
std::string takeText(JSCValue* value, bool stringsOnly);

}
