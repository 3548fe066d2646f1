#pragma once

#include <string>

typedef struct _WebKitInputMethodContext WebKitInputMethodContext;

namespace platform::web {

// The page's input method: the desktop's input method already composes in our window, so this
// context only hands the engine what it composed. A new reference per call.
WebKitInputMethodContext* makePageInputMethod();

// Committed text goes into the focused field; a composition shows underlined until committed or
// ended with "".
void commitText(WebKitInputMethodContext*, const std::string& text);
void setPreedit(WebKitInputMethodContext*, const std::string& text);
bool hasPreedit(WebKitInputMethodContext*);

}
