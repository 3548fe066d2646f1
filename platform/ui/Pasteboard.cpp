#include "platform/ui/Pasteboard.h"

namespace platform::ui {

Pasteboard& Pasteboard::generalPasteboard()
{
    static Pasteboard general;
    return general;
}

}
